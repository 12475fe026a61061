#include "script/ScriptFuncPortable.h"

#include <string>

#include "base/Exceptions.h"
#include "common/CmdLineParams.h"
#include "common/ConstantExpansion.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/ShellFolders.h"
#include "common/TextHelpers.h"
#include "common/VersionCheck.h"
#include "script/ScriptFormat.h"
#include "script/ScriptFunctions.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

using TStringMap = std::string (*)(const std::string&);

// A function of one string parameter with a string result.
void SetStringMap(const char* Name, TStringMap Map) {
  // Name must be a declared routine, because SetScriptFunction stores nothing for other names. The
  // lambda holds its own copy of the function pointer.
  SetScriptFunction(Name, [Map](TPasCallArgs& Args) { Args.Result().SetString(Map(Args[0].GetString())); });
}

// The lambda keeps a reference, so the script sees the value at the time of its call, not at
// installation. The variable passed in must therefore outlive the installed handler; a temporary
// would leave a dangling reference.
void SetBooleanValue(const char* Name, const bool& Value) {
  SetScriptFunction(Name, [&Value](TPasCallArgs& Args) { Args.Result().SetBoolean(Value); });
}

void InstallTextFunctions() {
  SetStringMap("AddBackslash", AddBackslash);
  SetStringMap("RemoveBackslash", RemoveBackslash);
  SetStringMap("RemoveBackslashUnlessRoot", RemoveBackslashUnlessRoot);
  SetStringMap("AddQuotes", AddQuotes);
  SetStringMap("RemoveQuotes", RemoveQuotes);
  SetStringMap("AddPeriod", AddPeriod);
  SetStringMap("Trim", Trim);
  SetStringMap("TrimLeft", TrimLeft);
  SetStringMap("TrimRight", TrimRight);
  SetStringMap("ExtractFileDir", ExtractFileDir);
  SetStringMap("ExtractFileDrive", ExtractFileDrive);
  SetStringMap("ExtractFileExt", ExtractFileExt);
  SetStringMap("ExtractFileName", ExtractFileName);
  SetStringMap("ExtractFilePath", ExtractFilePath);
  SetScriptFunction("ChangeFileExt", [](TPasCallArgs& Args) {
    Args.Result().SetString(ChangeFileExt(Args[0].GetString(), Args[1].GetString()));
  });
  // The helper changes a local copy in place, and writing it back to argument 0 is what makes the
  // change visible to the script. No result is set.
  SetScriptFunction("StringChange", [](TPasCallArgs& Args) {
    std::string S = Args[0].GetString();
    StringChange(S, Args[1].GetString(), Args[2].GetString());
    Args[0].SetString(S);
  });
  // The text is written back whether or not the conversion succeeded; the Boolean result tells the
  // script which it was.
  SetScriptFunction("ConvertPercentStr", [](TPasCallArgs& Args) {
    std::string S = Args[0].GetString();
    bool Ok = ConvertPercentStr(S);
    Args[0].SetString(S);
    Args.Result().SetBoolean(Ok);
  });
  SetScriptFunction("CompareStr", [](TPasCallArgs& Args) {
    Args.Result().SetInt(CompareStr(Args[0].GetString(), Args[1].GetString()));
  });
  SetScriptFunction("CompareText", [](TPasCallArgs& Args) {
    Args.Result().SetInt(CompareText(Args[0].GetString(), Args[1].GetString()));
  });
  // One handler body serves all four names, since the number of values comes from the call itself.
  for (const char* Name : {"Format1", "Format2", "Format3", "Format4"})
    SetScriptFunction(Name, [](TPasCallArgs& Args) {
      std::vector<std::string> Values;
      // Argument 0 is the format text, so values start at 1. For Format3 the arguments 1 to 3
      // become values 0 to 2, and "%0:s" picks argument 1.
      for (size_t I = 1; I < Args.Count(); ++I) Values.push_back(Args[I].GetString());
      Args.Result().SetString(FormatStrings(Args[0].GetString(), Values));
    });
}

void InstallRunFunctions(const TRunFacts& Facts) {
  SetScriptFunction("GetCmdTail", [](TPasCallArgs& Args) { Args.Result().SetString(GetCmdTail()); });
  SetScriptFunction("ParamCount",
                    [](TPasCallArgs& Args) { Args.Result().SetInt(CmdLineParamCount()); });
  SetScriptFunction("ParamStr", [](TPasCallArgs& Args) {
    Args.Result().SetString(CmdLineParam(Args[0].GetLongint()));
  });
  SetBooleanValue("UsingWinNT", Platform.OnNTPlatform);
  SetBooleanValue("IsWin64", Platform.IsWin64);
  SetBooleanValue("Is64BitInstallMode", Facts.Summary.Is64BitInstallMode);
  SetBooleanValue("UsingNewGUI", Platform.UsingNewGUI);
  SetBooleanValue("UsingWindows4", Platform.UsingNewGUI);
  SetScriptFunction("WizardSilent", [](TPasCallArgs& Args) {
    Args.Result().SetBoolean(SetupData.InstallHeader.QuietLevel != qlNormal);
  });
  SetScriptFunction("ActiveLanguage", [](TPasCallArgs& Args) {
    Args.Result().SetString(MessageTable.Languages.empty() ? std::string() : ActiveMessageLanguage().Name);
  });
  SetScriptFunction("CustomMessage", [](TPasCallArgs& Args) {
    const std::string name = Args[0].GetString();
    const std::string* text = FindCustomMessage(name);
    if (!text) throw Exception("There is no custom message named \"" + name + "\"");
    Args.Result().SetString(*text);
  });
  SetScriptFunction("SetupMessage", [](TPasCallArgs& Args) {
    const int32_t ID = Args[0].GetLongint();
    // Outside the table the text is empty: nothing beyond the table is read.
    Args.Result().SetString(ID >= 0 && ID < SetupMessageCount
                                ? MessageTable[static_cast<TSetupMessageID>(ID)]
                                : std::string());
  });
}

void InstallSetupRuntimeFunctions() {
  SetScriptFunction("ChangeDirConst", [](TPasCallArgs& Args) {
    Args.Result().SetString(ExpandConstants(Args[0].GetString()));
  });
  SetScriptFunction("ChangeDirConstEx", [](TPasCallArgs& Args) {
    // Arguments 1 and 2 form the single custom pair. It lives in a local variable, so it applies
    // to this one expansion and leaves nothing behind for later calls.
    TCustomConstants Custom{{Args[1].GetString(), Args[2].GetString()}};
    Args.Result().SetString(ExpandConstantsEx(Args[0].GetString(), Custom));
  });
  SetScriptFunction("GetShellFolder", [](TPasCallArgs& Args) {
    // Since the ID is read as unsigned, the upper bound is the only test needed before the cast to
    // the enum; an ID outside the range gives an empty text.
    const uint32_t ID = Args[1].GetCardinal();
    Args.Result().SetString(ID < ShellFolderIDCount
                                ? GetShellFolder(Args[0].GetBoolean(), static_cast<TShellFolderID>(ID))
                                : std::string());
  });
  // The two version texts come from the script, while the system version is fetched anew on every
  // call.
  SetScriptFunction("InstallOnThisVersion", [](TPasCallArgs& Args) {
    Args.Result().SetInt(
        ScriptInstallOnThisVersion(Args[0].GetString(), Args[1].GetString(), CurrentOSVersion()));
  });
}

}  // namespace

void InstallPortableScriptFunctions(const TRunFacts& Facts) {
  InstallTextFunctions();
  InstallRunFunctions(Facts);
  InstallSetupRuntimeFunctions();
}

}  // namespace cw
