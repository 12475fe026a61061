/*
 * Stands in for the real machine when undo code runs under test: a test fills the public
 * containers, runs the code, then compares Calls with the expected lines. Actions are logged
 * before their result is worked out, so a failed attempt shows up too, while pure questions such
 * as DirExists or RegKeyOpens leave no line. Results come either from state that the calls change,
 * as with files, directories and shared counts, or from fixed answers that stay put until the test
 * alters them, as with the registry and INI sets.
 */
#pragma once
// A machine made of sets and maps for the undo engine: every call is recorded as one line of
// text in Calls (ending in " [64]" when made in the 64-bit view), and the state decides each
// result.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BytesViewStream.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "install/UndoOperations.h"

namespace cw::test {

class TFakeUndoOperations : public TUndoOperations {
public:
  std::vector<std::string> Calls;

  std::map<std::string, std::vector<uint8_t>> LogFiles;
  // Names are compared exactly, case included. Undeletable only matters for a name that is also in
  // Files or Dirs.
  std::set<std::string> Files, Dirs, Undeletable;
  // Directories that DirExists still reports for this many more questions after removal.
  std::map<std::string, int> LingeringDirs;
  std::map<std::string, int> SharedCounts;
  std::set<std::string> OpenableKeys;  // "root\subkey"
  std::set<std::string> ExistingValues;  // "root\subkey\value"
  // Filled under the text Key builds: the number of subkeys first, then the number of values.
  std::map<std::string, std::pair<uint32_t, uint32_t>> KeyCounts;
  // Holds the strings passed to Fails, which can differ from the method's name: UnloadFontResource
  // looks for "RemoveFontResource" and RegRemoveKey for "RegDeleteKey". A listed operation fails
  // on each call until its name is taken out.
  std::set<std::string> FailingOps;  // names of operations that fail
  std::set<std::string> EmptyIniSections;  // "file|section"
  std::map<std::string, std::string> ProgmanReplies;
  int Sleeps = 0;

  bool Fails(const std::string& Op) const { return FailingOps.count(Op) != 0; }
  TView View = TView::Bits32;
  // The suffix depends on the view alone, so a Sleep or file line logged while Bits64 is selected
  // carries it too.
  void Log(const std::string& Line) { Calls.push_back(View == TView::Bits64 ? Line + " [64]" : Line); }
  void SelectView(TView NewView) override { View = NewView; }
  // The root is written in decimal: 0x80000002 with "Software\A" gives "2147483650\Software\A".
  // The view is not part of the text, so both views share one set of keys.
  static std::string Key(uint32_t Root, const std::string& Subkey) { return std::to_string(Root) + "\\" + Subkey; }

  std::unique_ptr<TStream> OpenLogFile(const std::string& Filename, TLogFileAccess Access) override {
    if (Fails("OpenLogFile")) throw EInOutError("locked: " + Filename);
    // Creating empties an existing log instead of refusing it; the other access modes need the
    // entry to be there already.
    if (Access == TLogFileAccess::CreateExclusive)
      LogFiles[Filename].clear();
    else if (!LogFiles.count(Filename))
      throw EInOutError("not found: " + Filename);
    // The stream works directly on the vector in the map. Adding other logs leaves that reference
    // valid, but erasing this entry or destroying the fake while the stream is in use does not.
    return std::make_unique<TBytesViewStream>(LogFiles[Filename]);
  }
  void ShowErrorBox(const std::string& Text, const std::string& Caption) override {
    Log("ErrorBox " + Caption + ": " + Text);
  }

  bool FileOrDirExists(const std::string& Name) override { return Files.count(Name) || Dirs.count(Name); }
  bool DirExists(const std::string& Name) override {
    // The count drops on each question, even while Dirs still holds the name. With a count of 2
    // and the directory removed, the answers are true, true, false. FileOrDirExists ignores this
    // count.
    auto It = LingeringDirs.find(Name);
    if (It != LingeringDirs.end() && It->second > 0) {
      --It->second;
      return true;
    }
    return Dirs.count(Name) != 0;
  }
  TFileDeletion RemoveFile(const std::string& Name) override {
    Log("DeleteFile " + Name);
    if (!Files.count(Name)) return TFileDeletion::NotFound;
    if (Undeletable.count(Name)) return TFileDeletion::Failed;
    Files.erase(Name);
    return TFileDeletion::Deleted;
  }
  bool RemoveDir(const std::string& Dir) override {
    Log("RemoveDir " + Dir);
    // A directory that is missing and one that cannot be deleted give the same false; entries
    // below Dir are not looked at.
    if (!Dirs.count(Dir) || Undeletable.count(Dir)) return false;
    Dirs.erase(Dir);
    return true;
  }
  bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
               const TDirRemover& Remove) override {
    Log("DelTree " + Path + " dir=" + std::to_string(IsDir) + " files=" + std::to_string(DeleteFiles) +
        " subdirs=" + std::to_string(DeleteSubdirsAlso));
    // Nothing inside the tree is deleted here. The flags are only logged, and for a directory the
    // caller's Remove decides the result.
    return IsDir ? Remove(Path) : true;
  }
  void SetCurrentDirToWindowsDir() override { Log("ChDirWindows"); }
  void Sleep(unsigned Milliseconds) override {
    ++Sleeps;
    Log("Sleep " + std::to_string(Milliseconds));
  }

  bool DecrementSharedCount(const std::string& Filename) override {
    Log("DecrementSharedCount " + Filename);
    auto It = SharedCounts.find(Filename);
    if (It == SharedCounts.end()) return false;
    // True is returned only by the call that uses up the last reference. From a count of 2 the
    // calls return false, then true, then false again because the entry is gone.
    if (--It->second > 0) return false;
    SharedCounts.erase(It);
    return true;
  }
  bool UnregisterServer(const std::string& Filename) override {
    Log("UnregisterServer " + Filename);
    return !Fails("UnregisterServer");
  }
  bool UnregisterTypeLibrary(const std::string& Filename) override {
    Log("UnregisterTypeLibrary " + Filename);
    return !Fails("UnregisterTypeLibrary");
  }
  bool DeleteFontRegistration(const std::string& FontName) override {
    Log("DeleteFontRegistration " + FontName);
    return !Fails("DeleteFontRegistration");
  }
  bool UnloadFontResource(const std::string& FontFile) override {
    Log("RemoveFontResource " + FontFile);
    return !Fails("RemoveFontResource");
  }
  void BroadcastFontChange() override { Log("BroadcastFontChange"); }

  void DeleteIniEntry(const std::string& F, const std::string& S, const std::string& K) override {
    Log("DeleteIniEntry " + F + "|" + S + "|" + K);
  }
  void DeleteIniSection(const std::string& F, const std::string& S) override { Log("DeleteIniSection " + F + "|" + S); }
  void DeleteIniFileIfEmpty(const std::string& F) override { Log("DeleteIniFileIfEmpty " + F); }
  bool IsIniSectionEmpty(const std::string& F, const std::string& S) override {
    return EmptyIniSections.count(F + "|" + S) != 0;
  }

  bool RegKeyOpens(uint32_t Root, const std::string& Subkey, unsigned Access) override {
    return OpenableKeys.count(Key(Root, Subkey)) != 0;
  }
  // The deleting and writing registry calls only log and report; OpenableKeys, ExistingValues and
  // KeyCounts stay as the test set them.
  bool RegDeleteKeyTree(uint32_t Root, const std::string& Subkey) override {
    Log("RegDeleteKeyTree " + Key(Root, Subkey));
    return !Fails("RegDeleteKeyTree");
  }
  bool RegRemoveKey(uint32_t Root, const std::string& Subkey) override {
    Log("RegDeleteKey " + Key(Root, Subkey));
    return !Fails("RegDeleteKey");
  }
  bool RegSetEmptyString(uint32_t Root, const std::string& Subkey, const std::string& Name) override {
    Log("RegSetEmptyString " + Key(Root, Subkey) + "\\" + Name);
    return !Fails("RegSetEmptyString");
  }
  bool RegQueryCounts(uint32_t Root, const std::string& Subkey, uint32_t& SubKeys, uint32_t& Values) override {
    if (Fails("RegQueryCounts")) return false;
    // A key without an entry counts as 0 subkeys and 0 values and still succeeds. On failure the
    // output arguments are left untouched.
    auto Counts = KeyCounts[Key(Root, Subkey)];
    SubKeys = Counts.first;
    Values = Counts.second;
    return true;
  }
  bool RegValueExists(uint32_t Root, const std::string& Subkey, const std::string& Name) override {
    return ExistingValues.count(Key(Root, Subkey) + "\\" + Name) != 0;
  }
  bool RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& Name) override {
    Log("RegDeleteValue " + Key(Root, Subkey) + "\\" + Name);
    return !Fails("RegDeleteValue");
  }

  bool ExecProgram(const std::string& F, const std::string& P, const std::string& W, bool WaitTerminated,
                   bool WaitIdle, int ShowCmd) override {
    Log("Exec " + F + "|" + P + "|" + W + " wait=" + std::to_string(WaitTerminated) +
        " idle=" + std::to_string(WaitIdle) + " show=" + std::to_string(ShowCmd));
    return !Fails("Exec");
  }
  bool ShellExecProgram(const std::string& F, const std::string& P, const std::string& W, int ShowCmd) override {
    Log("ShellExec " + F + "|" + P + "|" + W + " show=" + std::to_string(ShowCmd));
    return !Fails("ShellExec");
  }

  void NotifyShell(TShellChange Change, const std::string& Path) override {
    // Indexed by the enum's numeric value, so the order must match TShellChange, and a new
    // enumerator needs a name here.
    static const char* const Names[] = {"DirRemoved", "FileDeleted", "DirUpdated", "AssociationsChanged"};
    Log(std::string("Notify ") + Names[static_cast<int>(Change)] + " " + Path);
  }

  bool ProgmanConnect() override {
    Log("ProgmanConnect");
    return !Fails("ProgmanConnect");
  }
  bool ProgmanExecute(const std::string& Command) override {
    Log("ProgmanExecute " + Command);
    // Failure arrives as an exception, never as a false result, so the caller's handling of a
    // throwing DDE command gets exercised.
    if (Fails("ProgmanExecute")) throw Exception("DDE execute failed");
    return true;
  }
  bool ProgmanRequest(const std::string& Item, std::string& Reply) override {
    Log("ProgmanRequest " + Item);
    auto It = ProgmanReplies.find(Item);
    if (It == ProgmanReplies.end()) return false;
    Reply = It->second;
    return true;
  }
  void ProgmanDisconnect() override { Log("ProgmanDisconnect"); }
};

}  // namespace cw::test
