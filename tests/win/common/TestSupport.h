#pragma once
// Isolation for the Windows-side tests: a temporary directory and a registry key of their own,
// both removed afterwards.
#include <windows.h>

#include <string>

#include "common/PathNames.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/Registry.h"

namespace cw::test {

// The process id keeps programs running side by side apart, the tick count separates runs that get
// the same id, and the counter separates calls within one tick.
inline std::string UniqueSuffix() {
  static int counter = 0;
  return std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) + "_" +
         std::to_string(++counter);
}

// Works depth first, since RemoveDirectoryA takes only an empty directory. Failures are ignored.
inline void DeleteTree(const std::string& Dir) {
  WIN32_FIND_DATAA data;
  TFindHandle find(FindFirstFileA(PathCombine(Dir, "*").c_str(), &data));
  if (find) {
    do {
      const std::string name = data.cFileName;
      // Following these two entries would lead back into this directory or up into its parent. The
      // continue still reaches FindNextFileA in the loop condition.
      if (name == "." || name == "..") continue;
      const std::string path = PathCombine(Dir, name);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        DeleteTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find.Get(), &data));
  }
  // An open search keeps the directory in use, so it has to end before the removal.
  find.Reset();
  RemoveDirectoryA(Dir.c_str());
}

class TTempDir {
public:
  TTempDir() : Path(GetTempDir() + "cwtest_" + UniqueSuffix()) {
    CreateDirectoryA(Path.c_str(), nullptr);
  }
  ~TTempDir() { DeleteTree(Path); }
  std::string File(const std::string& Name) const { return PathCombine(Path, Name); }
  void Write(const std::string& Name, const std::string& Content) const {
    // CREATE_ALWAYS replaces a file of the same name, so a second Write starts over instead of
    // appending.
    TFileHandle f(
        CreateFileA(File(Name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(f.Get(), Content.data(), static_cast<DWORD>(Content.size()), &written, nullptr);
  }
  const std::string Path;
};

// HKCU\Software\CobaltwiseTests\<unique>, opened for full access.
class TTestKey {
public:
  TTestKey() : Name("Software\\CobaltwiseTests\\" + UniqueSuffix()) {
    RegCreateKeyExA(HKEY_CURRENT_USER, Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    Key.Receive(), nullptr);
  }
  ~TTestKey() {
    // The test's own handle is given up before the key is deleted.
    Key.Reset();
    RegDeleteKeyTree(HKEY_CURRENT_USER, Name);
  }
  // Stores exactly Size bytes, so a test can leave out the terminating zero or store no data.
  void SetRaw(const std::string& Value, DWORD Type, const void* Data, DWORD Size) const {
    RegSetValueExA(Key.Get(), Value.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size);
  }
  void SetString(const std::string& Value, const std::string& Data, DWORD Type = REG_SZ) const {
    // The extra byte is the terminating zero, which belongs to the data of a registry string.
    SetRaw(Value, Type, Data.c_str(), static_cast<DWORD>(Data.size() + 1));
  }
  HKEY Get() const { return Key.Get(); }
  const std::string Name;

private:
  TRegKey Key;
};

}  // namespace cw::test
