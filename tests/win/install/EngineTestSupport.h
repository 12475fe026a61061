#pragma once
// What the install engine's Windows-side tests share: message texts that name their message,
// the fixture binaries, a watcher that answers this process's message boxes the way a user
// would click, and small file and registry helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TestSupport.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/WinConstantHost.h"
#include "install/InstallProgress.h"
#include "setupdata/Messages.h"

namespace cw::test {

// Every message text is its own name followed by its arguments, "msgName[%1|%2|%3]", so a test
// can tell which message was used and with what.
inline void UseMessageNamesAsTexts() {
  for (int I = 0; I < SetupMessageCount; ++I)
    MessageTable.Texts[I] = std::string(SetupMessageNames[I]) + "[%1|%2|%3]";
}

// The run's facts a test installs with; {src}, {tmp}, {win} and the others read them while they
// live.
// The Windows folder is the system's, as startup finds it.
struct TTestFacts : TRunFacts {
  TTestFacts() {
    Dirs.WindowsDir = GetWinDir();
    SetConstantRunFacts(this);
  }
  ~TTestFacts() { SetConstantRunFacts(nullptr); }
  TTestFacts(const TTestFacts&) = delete;
  TTestFacts& operator=(const TTestFacts&) = delete;
};

// The install choices a test installs with; {app} and {group} stand for them while they live.
struct TTestChoices : TInstallChoices {
  TTestChoices() { SetConstantInstallChoices(this); }
  ~TTestChoices() { SetConstantInstallChoices(nullptr); }
  TTestChoices(const TTestChoices&) = delete;
  TTestChoices& operator=(const TTestChoices&) = delete;
};

// Text holds Part, with both shown when it does not.
inline ::testing::AssertionResult Contains(const std::string& Text, const std::string& Part) {
  if (Text.find(Part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << Text << "\" does not contain \"" << Part << "\"";
}

inline std::string ProgramDir() {
  char Name[MAX_PATH];
  GetModuleFileNameA(nullptr, Name, sizeof Name);
  return ExtractFilePath(Name);
}

// A fixture binary of tests/fixtures, built beside the tests.
inline std::string Fixture(const std::string& Name) { return ProgramDir() + "fixtures\\" + Name; }

inline std::string ReadFileText(const std::string& Name) {
  TFileHandle F(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!F) return "<missing>";
  std::string Text(GetFileSize(F.Get(), nullptr), '\0');
  DWORD Done = 0;
  ReadFile(F.Get(), Text.data(), static_cast<DWORD>(Text.size()), &Done, nullptr);
  Text.resize(Done);
  return Text;
}

inline void WriteFileBytes(const std::string& Name, const void* Data, size_t Size) {
  TFileHandle F(CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD Done = 0;
  WriteFile(F.Get(), Data, static_cast<DWORD>(Size), &Done, nullptr);
}

inline bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void CopyFixture(const std::string& FixtureName, const std::string& Dest) {
  CopyFileA(Fixture(FixtureName).c_str(), Dest.c_str(), FALSE);
}

inline uint64_t LastWriteTime(const std::string& Name) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExA(Name.c_str(), GetFileExInfoStandard, &Data)) return 0;
  return uint64_t(Data.ftLastWriteTime.dwHighDateTime) << 32 | Data.ftLastWriteTime.dwLowDateTime;
}

inline void SetLastWriteTime(const std::string& Name, uint64_t Time) {
  TFileHandle F(CreateFileA(Name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  FILETIME T{static_cast<DWORD>(Time), static_cast<DWORD>(Time >> 32)};
  SetFileTime(F.Get(), nullptr, nullptr, &T);
}

inline uint64_t UtcToLocal(uint64_t Utc) {
  FILETIME In{static_cast<DWORD>(Utc), static_cast<DWORD>(Utc >> 32)}, Out;
  FileTimeToLocalFileTime(&In, &Out);
  return uint64_t(Out.dwHighDateTime) << 32 | Out.dwLowDateTime;
}

// Reads a registry string (REG_SZ) or "<none>".
inline std::string RegString(HKEY Root, const std::string& Key, const std::string& Value) {
  TRegKey K;
  if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_QUERY_VALUE, K.Receive()) != ERROR_SUCCESS) return "<none>";
  char Buffer[1024];
  DWORD Size = sizeof Buffer, Type = 0;
  if (RegQueryValueExA(K.Get(), Value.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size) != ERROR_SUCCESS)
    return "<none>";
  return std::string(Buffer, Size && Buffer[Size - 1] == '\0' ? Size - 1 : Size);
}

// ---- delayed moves of NT (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT) ----

inline const char* const SessionManager = "System\\CurrentControlSet\\Control\\Session Manager";

inline std::vector<std::string> PendingRenames() {
  std::vector<std::string> Items;
  TRegKey Key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_QUERY_VALUE, Key.Receive()) != ERROR_SUCCESS)
    return Items;
  DWORD Size = 0, Type = 0;
  if (RegQueryValueExA(Key.Get(), "PendingFileRenameOperations", nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS)
    return Items;
  std::string Data(Size, '\0');
  RegQueryValueExA(Key.Get(), "PendingFileRenameOperations", nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size);
  for (size_t At = 0; At < Data.size();) {
    const size_t End = Data.find('\0', At);
    Items.push_back(Data.substr(At, End - At));
    At = End == std::string::npos ? Data.size() : End + 1;
  }
  return Items;
}

// Removes the pending operations that name files of Dir, so that the next start of the prefix
// does not carry them out.
inline void ForgetPendingRenames(const std::string& Dir) {
  std::vector<std::string> Items = PendingRenames(), Kept;
  // Sources and targets in Dir go, and so does the empty target of a deletion (when it is still
  // there: see PendingRenameListed).
  for (size_t I = 0; I < Items.size(); ++I) {
    if (Items[I].empty() || Items[I].find(Dir) == std::string::npos)
      Kept.push_back(Items[I]);
    else if (I + 1 < Items.size() && Items[I + 1].empty())
      ++I;
  }
  while (!Kept.empty() && Kept.back().empty()) Kept.pop_back();
  std::string Data;
  for (const auto& S : Kept) Data += S + '\0';
  Data += '\0';
  TRegKey Key;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_SET_VALUE, Key.Receive());
  if (Kept.empty())
    RegDeleteValueA(Key.Get(), "PendingFileRenameOperations");
  else
    RegSetValueExA(Key.Get(), "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(Data.data()), static_cast<DWORD>(Data.size()));
}

// A tool that rewrites the value without a deletion's empty target leaves the pairs after it at
// odd positions, so each source is looked for anywhere.
inline bool PendingRenameListed(const std::string& Source, const std::string& Target) {
  const std::vector<std::string> Items = PendingRenames();
  for (size_t I = 0; I + 1 < Items.size(); ++I)
    if (Items[I].find(Source) != std::string::npos &&
        (Target.empty() ? Items[I + 1].empty() : Items[I + 1].find(Target) != std::string::npos))
      return true;
  return false;
}

// Answers the message boxes this process shows, in order, with the given buttons (IDYES,
// IDIGNORE, ...), and records each box as its text. A box beyond the answers is recorded too
// and answered with Abort, No or OK, whichever it has, so that no test hangs.
class TBoxAnswerer {
public:
  explicit TBoxAnswerer(std::vector<int> Answers = {}) : Answers(std::move(Answers)), Watcher([this] { Watch(); }) {}
  ~TBoxAnswerer() {
    Stop = true;
    Watcher.join();
  }
  TBoxAnswerer(const TBoxAnswerer&) = delete;
  TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Seen;
  }
  size_t Count() { return Boxes().size(); }

private:
  void Watch() {
    HWND Last = nullptr;
    while (!Stop) {
      HWND Box = FindBox();
      if (Box && Box != Last) {
        Answer(Box);
        Last = Box;
      } else if (!Box) {
        Last = nullptr;
      }
      Sleep(15);
    }
  }
  static HWND FindBox() {
    HWND Box = nullptr;
    while ((Box = FindWindowExA(nullptr, Box, "#32770", nullptr))) {
      DWORD Owner = 0;
      GetWindowThreadProcessId(Box, &Owner);
      if (Owner == GetCurrentProcessId() && IsWindowVisible(Box)) return Box;
    }
    return nullptr;
  }
  void Answer(HWND Box) {
    char Text[4096] = "";
    GetDlgItemTextA(Box, 0xFFFF, Text, sizeof Text);
    int Button;
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Seen.emplace_back(Text);
      Button = Next < Answers.size() ? Answers[Next++] : 0;
    }
    if (!Button) {
      for (int Candidate : {IDABORT, IDNO, IDOK})
        if (GetDlgItem(Box, Candidate)) {
          Button = Candidate;
          break;
        }
    }
    PostMessageA(Box, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Box, Button)));
  }

  std::vector<int> Answers;
  size_t Next = 0;
  std::vector<std::string> Seen;
  std::mutex Mutex;
  std::atomic<bool> Stop{false};
  std::thread Watcher;
};

}  // namespace cw::test
