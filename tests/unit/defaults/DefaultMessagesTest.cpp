// The default English messages against the way the setup runtime uses each of them.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "cwbuild/DefaultMessages.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

// The number of arguments each use site passes to FormatMsg; messages not listed get none.
// The uninstaller's and the loader's messages are not shown by the setup runtime; their
// counts are the contract for those programs.
const std::map<TSetupMessageID, int> ArgumentCounts = {
    {msgAboutSetupMessage, 4},  // product, version, copyright, web address
    {msgBadDirName32, 1},       // the forbidden characters
    {msgBadGroupName, 1},
    {msgComponentSize1, 1},  // kilobytes
    {msgComponentSize2, 1},  // the [mb] text
    {msgConfirmUninstall, 1},
    {msgDefaultUninstallIconName, 1},  // product name
    {msgDirDoesntExist, 1},            // folder
    {msgDirExists, 1},
    {msgDiskSpaceWarning, 2},  // KB needed, KB free
    {msgErrorCreatingDir, 1},
    {msgErrorDDEExecute, 1},  // DDE error code
    {msgErrorDDERequest, 1},
    {msgErrorExecutingProgram, 1},
    {msgErrorFunctionFailed, 2},  // function, code
    {msgErrorFunctionFailedNoCode, 1},
    {msgErrorFunctionFailedWithMessage, 3},  // function, code, system text
    {msgErrorIniEntry, 1},
    {msgErrorInternal, 1},
    {msgErrorRegCreateKey, 2},  // root key name, subkey
    {msgErrorRegisterServer, 1},
    {msgErrorRegisterTypeLib, 1},
    {msgErrorRegOpenKey, 2},
    {msgErrorRegWriteKey, 2},
    {msgErrorTooManyFilesInDir, 1},
    {msgFileNotInDir2, 2},  // file, folder
    {msgLastErrorMessage, 3},
    {msgNotOnThisPlatform, 1},
    {msgNoUninstallWarning, 1},
    {msgOnlyOnThisPlatform, 1},
    {msgRunEntryExec, 1},
    {msgRunEntryShellExec, 1},
    {msgSelectDiskLabel2, 1},
    {msgSetupAppRunningError, 1},
    {msgSetupFileMissing, 1},
    {msgSetupLdrStartupMessage, 1},
    {msgSetupWindowTitle, 1},
    {msgSourceDoesntExist, 1},
    {msgStatusUninstalling, 1},
    {msgUninstallAppFullTitle, 1},
    {msgUninstallDataCorrupted, 1},
    {msgUninstalledAll, 1},
    {msgUninstalledMost, 1},
    {msgUninstallAppRunningError, 1},
    {msgUninstallNotFound, 1},
    {msgUninstallStatusLabel, 1},
    {msgUninstallUnknownEntry, 1},
    {msgUninstallUnsupportedVer, 1},
    {msgUnknownLanguage, 2},  // the name given, the setup's languages
    {msgDirTooLong, 2},       // the folder, the most characters it may have
    {msgWinVersionTooHighError, 2},  // platform, version
    {msgWinVersionTooLowError, 2},
};

// The texts the wizard passes through ExpandWizardText, the only ones where [name], [name/ver],
// [kb] and [mb] are replaced.
const std::set<TSetupMessageID> WizardExpandedTexts = {
    msgComponentsDiskSpaceMBLabel, msgDiskSpaceMBLabel,     msgFinishedLabel,
    msgFinishedLabelNoIcons,       msgFinishedRestartLabel, msgFinishedRestartMessage,
    msgInstallingLabel,            msgLicenseLabel1,        msgLicenseLabel2,
    msgReadyLabel1,                msgSelectComponentsDesc, msgSelectComponentsLabel2,
    msgSelectDirDesc,              msgSelectDirLabel,       msgSelectStartMenuFolderDesc,
    msgSelectStartMenuFolderLabel, msgSelectTasksDesc,      msgSelectTasksLabel2,
    msgWelcomeLabel1,              msgWelcomeLabel2,
};

// Captions of buttons, check boxes, radio buttons and the menu item: the only controls that
// turn "&" into an accelerator (wizard labels and message boxes show it as it is).
const std::set<TSetupMessageID> Captions = {
    msgAboutSetupMenuItem, msgButtonBack, msgButtonBrowse, msgButtonCancel, msgButtonFinish,
    msgButtonInstall, msgButtonNext, msgButtonNo, msgButtonNoToAll, msgButtonOK, msgButtonYes,
    msgButtonYesToAll, msgNoIconsCheck, msgNoRadio, msgNoProgramGroupCheck2, msgRunEntryExec,
    msgRunEntryShellExec, msgShowReadmeCheck, msgYesRadio,
};

// Raised as errors; the runtime ends them with a period itself (unconditionally for the
// registry errors, after a letter or digit for the others).
const std::set<TSetupMessageID> ErrorsEndedByRuntime = {
    msgErrorCreatingDir, msgErrorTooManyFilesInDir, msgErrorRegOpenKey, msgErrorRegCreateKey,
    msgErrorRegWriteKey, msgErrorFunctionFailed, msgErrorFunctionFailedNoCode,
    msgErrorFunctionFailedWithMessage, msgErrorDDECommandFailed, msgErrorDDEExecute,
    msgErrorDDERequest, msgErrorInternal, msgSourceIsCorrupted, msgSourceDoesntExist,
    msgUninstallUnknownEntry, msgErrorRegisterServer, msgErrorRegisterTypeLib,
    msgErrorRegisterServerMissingExport,
};

// Shown only when an author fills them in.
const std::set<TSetupMessageID> MayBeEmpty = {msgAboutSetupNote, msgBeveledLabel};

struct TPlaceholders {
  std::set<int> Digits;  // the %1..%9 that occur
  int StrayPercents = 0;  // "%" not starting a placeholder or "%%"
};

// Scans like FormatMsg: "%" and a digit 1..9 is an argument, "%%" a literal percent sign.
TPlaceholders ScanPlaceholders(const std::string& Text) {
  TPlaceholders Result;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '%') continue;
    const char Next = I + 1 < Text.size() ? Text[I + 1] : '\0';
    if (Next >= '1' && Next <= '9')
      Result.Digits.insert(Next - '0'), ++I;
    else if (Next == '%')
      ++I;
    else
      ++Result.StrayPercents;
  }
  return Result;
}

int AcceleratorCount(const std::string& Text) {
  int Count = 0;
  for (size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '&') {
      if (I + 1 < Text.size() && Text[I + 1] == '&')
        ++I;
      else
        ++Count;
    }
  return Count;
}

std::string NameOf(int ID) {
  static const char* const Names[] = {
#define CW_MESSAGE(name) #name,
#include "setupdata/MessageIDs.def"
#undef CW_MESSAGE
  };
  return Names[ID];
}

class DefaultMessages : public testing::Test {
 protected:
  const std::vector<std::string>& Texts = DefaultMessageTexts();
};

TEST_F(DefaultMessages, OneTextPerMessageAndOnlyOptionalOnesEmpty) {
  ASSERT_EQ(Texts.size(), size_t(SetupMessageCount));
  for (int ID = 0; ID < SetupMessageCount; ++ID)
    EXPECT_EQ(Texts[ID].empty(), MayBeEmpty.count(TSetupMessageID(ID)) == 1) << NameOf(ID);
  EXPECT_EQ(Texts[msgSetupAppTitle], "Setup");
}

TEST_F(DefaultMessages, UseExactlyTheArgumentsTheirUseSitePasses) {
  for (int ID = 0; ID < SetupMessageCount; ++ID) {
    const auto Found = ArgumentCounts.find(TSetupMessageID(ID));
    const int Passed = Found == ArgumentCounts.end() ? 0 : Found->second;
    std::set<int> Expected;
    for (int N = 1; N <= Passed; ++N) Expected.insert(N);
    const TPlaceholders P = ScanPlaceholders(Texts[ID]);
    EXPECT_EQ(P.Digits, Expected) << NameOf(ID) << ": " << Texts[ID];
    EXPECT_EQ(P.StrayPercents, 0) << NameOf(ID) << ": " << Texts[ID];
  }
}

TEST_F(DefaultMessages, WizardPlaceholdersOnlyWhereTheWizardExpandsThem) {
  const std::set<std::string> Known = {"[name]", "[name/ver]", "[kb]", "[mb]"};
  for (int ID = 0; ID < SetupMessageCount; ++ID) {
    const std::string& Text = Texts[ID];
    const bool Expanded = WizardExpandedTexts.count(TSetupMessageID(ID)) == 1;
    for (size_t Open = Text.find('['); Open != std::string::npos; Open = Text.find('[', Open + 1)) {
      const size_t Close = Text.find(']', Open);
      const std::string Token =
          Text.substr(Open, Close == std::string::npos ? Close : Close - Open + 1);
      EXPECT_TRUE(Expanded && Known.count(Token)) << NameOf(ID) << ": " << Token;
    }
  }
  // The texts that describe an amount of space must show it.
  EXPECT_NE(Texts[msgDiskSpaceMBLabel].find("[mb]"), std::string::npos);
  EXPECT_NE(Texts[msgComponentsDiskSpaceMBLabel].find("[mb]"), std::string::npos);
}

TEST_F(DefaultMessages, AreWindowsTextWithCrLfLineBreaks) {
  for (int ID = 0; ID < SetupMessageCount; ++ID) {
    const std::string& Text = Texts[ID];
    for (size_t I = 0; I < Text.size(); ++I) {
      const unsigned char C = Text[I];
      if (C == '\r') {
        EXPECT_TRUE(I + 1 < Text.size() && Text[I + 1] == '\n') << NameOf(ID);
        ++I;
      } else {
        // Plain ASCII reads the same in every ANSI code page the runtime may run under.
        EXPECT_TRUE(C >= 0x20 && C < 0x7F) << NameOf(ID) << " has character " << int(C);
      }
    }
    EXPECT_TRUE(Text.empty() || (Text.front() != ' ' && Text.back() != ' ' && Text.back() != '\n'))
        << NameOf(ID);
  }
}

TEST_F(DefaultMessages, AcceleratorsOnlyInSingleLineCaptions) {
  for (int ID = 0; ID < SetupMessageCount; ++ID) {
    const std::string& Text = Texts[ID];
    if (Captions.count(TSetupMessageID(ID))) {
      EXPECT_LE(AcceleratorCount(Text), 1) << NameOf(ID);
      EXPECT_EQ(Text.find('\n'), std::string::npos) << NameOf(ID);
    } else {
      EXPECT_EQ(Text.find('&'), std::string::npos) << NameOf(ID);
    }
  }
  for (TSetupMessageID ID : {msgButtonBack, msgButtonNext, msgButtonYes, msgButtonNo,
                             msgButtonFinish, msgButtonInstall, msgYesRadio, msgNoRadio})
    EXPECT_EQ(AcceleratorCount(Texts[ID]), 1) << NameOf(ID);
}

TEST_F(DefaultMessages, ErrorsFinishedByTheRuntimeEndWithoutPunctuation) {
  // A final "." would double the runtime's; a final ")" or quote would keep it from adding one.
  for (TSetupMessageID ID : ErrorsEndedByRuntime) {
    const std::string& Text = Texts[ID];
    ASSERT_FALSE(Text.empty()) << NameOf(ID);
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(Text.back())))
        << NameOf(ID) << ": " << Text;
  }
}

}  // namespace
}  // namespace cw
