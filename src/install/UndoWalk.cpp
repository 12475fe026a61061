/*
 * Undoes the uninstall log from its newest record to its oldest, dropping each record once it was
 * handled. Run decodes the last record and gives it to UndoRecord, which selects the record's view
 * and branches on its type; a failure sets Result to false and the walk goes on. Uninstall keys,
 * directories that could not be removed and folders to be notified are only collected on the way,
 * and Finish deals with them after the last record. CallFromUninstaller separates a real uninstall
 * from the rollback of an installation, which skips or narrows several steps.
 */
#include "install/UndoWalk.h"

#include <cstdio>

#include "base/Exceptions.h"
#include "common/InstallTrace.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "install/UninstallKey.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr int RemoveDirMaxWaits = 20;
constexpr unsigned RemoveDirWaitMs = 250;

// When both flags are set, minimized wins over maximized.
int ShowCmdOf(int32_t Flags) {
  if (Flags & RunProgramFlag::ShowMinNoActivate) return ShowCmdMinNoActive;
  if (Flags & RunProgramFlag::ShowMaximized) return ShowCmdMaximized;
  return ShowCmdNormal;
}

bool IsHelpFile(const std::string& Name) {
  std::string Ext = ExtractFileExt(Name);
  // Setting bit 0x20 folds the case of a letter, so ".HLP" and ".hlp" both match.
  return Ext.size() == 4 && Ext[0] == '.' && (Ext[1] | 0x20) == 'h' && (Ext[2] | 0x20) == 'l' &&
         (Ext[3] | 0x20) == 'p';
}

std::string UnknownEntryText(uint16_t Typ) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "$%X", static_cast<unsigned>(Typ));
  return Buf;
}

}  // namespace

// Skips the quoted name and the field after it, then looks at the first character of the third
// field. In the reply "Tools",C:\T.GRP,0,1 that character is 0, so the group is empty. A reply
// with too few separators counts as not empty, which keeps the group.
bool ProgmanGroupIsEmpty(const std::string& Reply) {
  size_t Pos = 0;
  for (char Wanted : {'"', '"', ',', ','}) {
    Pos = Reply.find(Wanted, Pos);
    if (Pos == std::string::npos) return false;
    ++Pos;
  }
  return Pos < Reply.size() && Reply[Pos] == '0';
}

namespace {

// One trace line for the record about to be undone: its kind and its first texts.
template <typename TTexts>
void TraceUndoRecord(uint16_t Typ, const TTexts& D) {
  if (!InstallTraceOpen()) return;
  static const struct {
    uint16_t Typ;
    const char* What;
  } kinds[] = {{utRunProgram, "run program"},          {utDeleteDirOrPattern, "delete"},
               {utDeleteInstalledFile, "delete file"},  {utDeleteMenuEntry, "remove menu entry"},
               {utIniRemoveKey, "remove INI key"},      {utIniRemoveSection, "remove INI section"},
               {utRegRemoveKeyTree, "remove registry key tree"}, {utRegEmptyValue, "empty registry value"},
               {utRegRemoveEmptyKey, "remove empty registry key"}, {utRegRemoveValue, "remove registry value"},
               {utReleaseSharedFile, "release shared file"}, {utNotifyAssociations, "notify file associations"}};
  std::string Line;
  for (const auto& K : kinds)
    if (K.Typ == Typ) Line = K.What;
  if (Line.empty()) return;  // bookkeeping records undo nothing
  for (size_t I = 0; I < D.size() && I < 3; ++I)
    if (!D[I].empty()) Line += (I == 0 ? ": " : ", ") + D[I];
  TraceInstall("Undo", Line);
}

// A key below the system's list of installed programs: the installation's uninstall key.
bool IsUninstallKey(const std::string& Key) {
  const std::string Parent = std::string(UninstallRegKeyPath) + "\\";
  // The key must be longer than the parent path with its backslash, so the list key itself does
  // not match.
  return Key.size() > Parent.size() && CompareText(Key.substr(0, Parent.size()), Parent) == 0;
}

}  // namespace

TUndoWalk::TUndoWalk(TUninstallLog& Log, bool CallFromUninstaller)
    : Log(Log), Ops(Log.Ops), CallFromUninstaller(CallFromUninstaller) {}

bool TUndoWalk::Run(const TUninstallLog::TDeleteUninstallerFilesCallback& DeleteUninstallerFiles) {
  // Failed directories are remembered only when there is a callback, because Finish tries them
  // again only then.
  KeepDirsNotRemoved = static_cast<bool>(DeleteUninstallerFiles);
  auto& Records = Log.Records;
  const int StartingCount = Log.Count();
  while (!Records.empty()) {
    Log.ReportUndoProgress(StartingCount, Log.Count());
    // A change made after the newest record was logged carries a mark of at least this count, so
    // it has to go before that record.
    Log.UndoChangesFrom(Log.Count());
    try {
      TStrings D;
      DecodeEntryStrings(Records.back(), D);
      UndoRecord(Records.size() - 1, D);
    } catch (const EAbort&) {
      Result = false;
    } catch (const std::exception& E) {
      Result = false;
      TraceInstall("Error", std::string("undo: ") + E.what());
      try {
        Log.ReportUndoError(E);
      } catch (...) {
        // A failing error display must not end the undo.
      }
    } catch (...) {
      Result = false;
    }
    // Reached after an exception too; without it the loop would meet the same record for ever.
    Records.pop_back();
  }
  Log.ReportUndoProgress(StartingCount, Log.Count());
  // Takes what is left, including changes made before the first record was logged, whose mark is
  // 0.
  Log.UndoChangesFrom(0);
  Finish(DeleteUninstallerFiles);
  return Result;
}

void TUndoWalk::UndoRecord(size_t Index, const TStrings& D) {
  const TUndoRecord& Rec = Log.Records[Index];
  TraceUndoRecord(Rec.Typ, D);
  Ops.SelectView(RecordView(Rec.ExtraData));
  switch (Rec.Typ) {
    case utUserDefined:
      throw Exception(FormatMsg1(msgUninstallUnknownEntry, "utUserDefined:" + D[0]));
    case utInstallBegin:
    case utInstallEnd:
    case utCheckMutexes:
    case utRunDone:
      break;
    case utRunProgram:
      // A rollback starts none of these programs.
      if (CallFromUninstaller) RunUninstallPrograms(Index);
      break;
    case utDeleteDirOrPattern:
      DeleteDirOrPattern(D, Rec.ExtraData);
      break;
    case utDeleteInstalledFile:
      DeleteInstalledFile(D, Rec.ExtraData);
      break;
    case utDeleteMenuEntry:
      DeleteMenuEntry(D);
      break;
    case utIniRemoveKey:
      Ops.DeleteIniEntry(D[0], D[1], D[2]);
      // The file goes only when the installation created it and nothing is left in it.
      if (Rec.ExtraData & IniSectionFlag::CreatedFile) Ops.DeleteIniFileIfEmpty(D[0]);
      break;
    case utIniRemoveSection:
      if (!(Rec.ExtraData & IniSectionFlag::OnlyIfEmpty) || Ops.IsIniSectionEmpty(D[0], D[1]))
        Ops.DeleteIniSection(D[0], D[1]);
      if (Rec.ExtraData & IniSectionFlag::CreatedFile) Ops.DeleteIniFileIfEmpty(D[0]);
      break;
    case utRegRemoveKeyTree:
      // The uninstaller removes the uninstall key last: killed before its end, the
      // installation stays listed with the uninstaller that finishes the job.
      if (CallFromUninstaller && IsUninstallKey(D[0])) {
        // ExtraData is kept whole, because Finish needs its 64-bit flag to select the view.
        DeferredUninstallKeys.push_back({static_cast<uint32_t>(Rec.ExtraData), D[0]});
        break;
      }
      [[fallthrough]];
    case utRegEmptyValue:
    case utRegRemoveEmptyKey:
    case utRegRemoveValue:
      // The 64-bit flag shares the field with the root key's handle value and must be masked out
      // before the registry calls.
      RemoveRegistryEntry(Rec.Typ, static_cast<uint32_t>(Rec.ExtraData & ~View64RecordFlag), D);
      break;
    case utReleaseSharedFile:
      Ops.DecrementSharedCount(D[0]);
      break;
    case utNotifyAssociations:
      // Only noted here, so that Finish sends one notification however many such records there
      // are.
      NotifyAssociations = true;
      break;
    default:
      throw Exception(FormatMsg1(msgUninstallUnknownEntry, UnknownEntryText(Rec.Typ)));
  }
}

// All uninstall-run programs run when the walk meets the newest of them, before anything else
// is removed; each becomes utRunDone so it runs once.
void TUndoWalk::RunUninstallPrograms(size_t FromIndex) {
  // Visits FromIndex first and index 0 last: from 2 it goes 2, 1, 0.
  for (size_t I = FromIndex + 1; I-- > 0;) {
    TUndoRecord& Rec = Log.Records[I];
    if (Rec.Typ != utRunProgram) continue;
    // Marked before the start, so a program that raises is not started again. The exception leaves
    // this loop, and the walk resumes with the next older record that is still utRunProgram.
    Rec.Typ = utRunDone;
    TStrings D;
    DecodeEntryStrings(Rec, D);
    const std::string& RunOnceTag = D[3];
    // Of several records with the same tag, the newest runs and the older ones are passed over.
    if (!RunOnceTag.empty() && RunOnceIds.IndexOf(RunOnceTag) >= 0) continue;
    Ops.SelectView(RecordView(Rec.ExtraData));
    RunProgram(D, Rec.ExtraData);
    // Added even when the program could not be started, so an older record with this tag is not
    // tried in its place.
    if (!RunOnceTag.empty()) RunOnceIds.AddString(RunOnceTag);
  }
}

void TUndoWalk::RunProgram(const TStrings& D, int32_t Flags) {
  bool Started;
  if (Flags & RunProgramFlag::ShellExec)
    Started = Ops.ShellExecProgram(D[0], D[1], D[2], ShowCmdOf(Flags));
  else
    Started = Ops.ExecProgram(D[0], D[1], D[2], !(Flags & RunProgramFlag::NoWait),
                              (Flags & RunProgramFlag::WaitUntilIdle) != 0, ShowCmdOf(Flags));
  if (!Started) Result = false;
}

void TUndoWalk::DeleteDirOrPattern(const TStrings& D, int32_t Flags) {
  // The rollback leaves entries alone that are meant for the uninstaller only.
  if (!CallFromUninstaller && (Flags & DeleteDirFlag::UninstallOnly)) return;
  Ops.SetCurrentDirToWindowsDir();
  const bool IsDir = Flags & DeleteDirFlag::IsDir;
  TSimpleStringList* NotRemoved = KeepDirsNotRemoved ? &DirsNotRemoved : nullptr;
  // DelTree hands each directory to the callback, which waits for subdirectories still vanishing
  // and notes the directory in NotRemoved when it stays.
  bool Removed = Ops.DelTree(D[0], IsDir, Flags & DeleteDirFlag::DeleteFiles, Flags & DeleteDirFlag::DeleteSubdirs,
                             [&](const std::string& Dir) { return RemoveDirWaiting(Dir, NotRemoved); });
  if (Removed && IsDir && (Flags & DeleteDirFlag::NotifyShell)) {
    Ops.NotifyShell(TShellChange::DirRemoved, D[0]);
    ChangeNotifyDirs.AddUnique(ExtractFileDir(D[0]));
  }
}

void TUndoWalk::DeleteInstalledFile(const TStrings& D, int32_t Flags) {
  const std::string& Installed = D[0];
  // A rollback works on the second name when the record has one; the uninstaller takes the
  // installed name. Later tests of Target == Installed tell the two cases apart.
  const std::string& Target = !CallFromUninstaller && !D[1].empty() ? D[1] : Installed;
  const bool Shared = Flags & DeleteFileFlag::SharedFile;

  if (!CallFromUninstaller && (Flags & DeleteFileFlag::ExistedBefore)) {
    // The earlier file stays; only a replacement still waiting for the restart goes.
    if (Shared) Ops.DecrementSharedCount(Installed);
    if (Target != Installed && !DeleteFileOf(Target, Flags)) Result = false;
    return;
  }

  if (Shared) {
    // The counter is lowered first, even when the file is missing. If it has not reached zero,
    // other users remain, and the file and its registrations stay.
    if (!Ops.DecrementSharedCount(Installed) || !Ops.FileOrDirExists(Target)) return;
    // A refusal ends the method before anything is unregistered or deleted.
    if (Target == Installed && !Log.AskRemoveSharedFile(Installed)) return;
  }
  // Has to come before the deletion, since a COM server is unregistered by its own code. Failing
  // to unregister does not change Result.
  if ((Flags & DeleteFileFlag::ComServer) && Target == Installed) Ops.UnregisterServer(Installed);
  if ((Flags & DeleteFileFlag::TypeLib) && Target == Installed) Ops.UnregisterTypeLibrary(Installed);
  if (Flags & DeleteFileFlag::Font) {
    if (!Ops.DeleteFontRegistration(D[2])) Result = false;
    // Other programs are told only when the font was really unloaded; failing to unload is not
    // counted as an error.
    if (Ops.UnloadFontResource(D[3])) Ops.BroadcastFontChange();
  }
  if (!DeleteFileOf(Target, Flags)) Result = false;
}

// A missing file counts as deleted; a help file takes its index files with it.
bool TUndoWalk::DeleteFileOf(const std::string& Name, int32_t Flags) {
  if (IsHelpFile(Name)) {
    // The results are ignored, so an index file that is missing or cannot be deleted does not make
    // the help file fail.
    Ops.RemoveFile(ChangeFileExt(Name, ".GID"));
    Ops.RemoveFile(ChangeFileExt(Name, ".FTS"));
  }
  switch (Ops.RemoveFile(Name)) {
    case TFileDeletion::Failed:
      return false;
    case TFileDeletion::NotFound:
      return true;
    case TFileDeletion::Deleted:
      if (Flags & DeleteFileFlag::NotifyShell) {
        Ops.NotifyShell(TShellChange::FileDeleted, Name);
        ChangeNotifyDirs.AddUnique(ExtractFileDir(Name));
      }
      return true;
  }
  return false;
}

// Failures here are ignored: Program Manager may be gone or describe groups differently.
void TUndoWalk::DeleteMenuEntry(const TStrings& D) {
  try {
    // The first menu record opens the connection and later ones share it until Finish closes it.
    // After a failed attempt the next menu record tries again.
    if (!ProgmanConnected) {
      if (!Ops.ProgmanConnect()) return;
      ProgmanConnected = true;
    }
    const std::string& Group = D[0];
    const std::string& Item = D[1];
    // A record without an item stands for the group itself, which is deleted only when Program
    // Manager reports it empty.
    if (!Item.empty()) {
      Ops.ProgmanExecute("[ShowGroup(\"" + Group + "\",5)][DeleteItem(\"" + Item + "\")]");
      return;
    }
    std::string Reply;
    if (Ops.ProgmanRequest(Group, Reply) && ProgmanGroupIsEmpty(Reply))
      Ops.ProgmanExecute("[DeleteGroup(\"" + Group + "\")]");
  } catch (const std::exception&) {
  }
}

void TUndoWalk::RemoveRegistryEntry(uint16_t Typ, uint32_t Root, const TStrings& D) {
  const std::string& Key = D[0];
  const std::string& Value = D[1];
  bool Ok = true;
  // In each case a key that does not open leaves Ok true: there is nothing to undo, so it is no
  // failure.
  switch (Typ) {
    case utRegRemoveKeyTree:
      if (Ops.RegKeyOpens(Root, Key, raQuery)) Ok = Ops.RegDeleteKeyTree(Root, Key);
      break;
    case utRegEmptyValue:
      if (Ops.RegKeyOpens(Root, Key, raSetValue)) Ok = Ops.RegSetEmptyString(Root, Key, Value);
      break;
    case utRegRemoveEmptyKey:
      if (Ops.RegKeyOpens(Root, Key, raQuery)) {
        uint32_t SubKeys = 0, Values = 0;
        Ok = Ops.RegQueryCounts(Root, Key, SubKeys, Values);
        // A key that still holds values or subkeys stays, and this also counts as success.
        if (Ok && SubKeys == 0 && Values == 0) Ok = Ops.RegRemoveKey(Root, Key);
      }
      break;
    case utRegRemoveValue:
      if (Ops.RegKeyOpens(Root, Key, raQuery | raSetValue | raEnumerate) && Ops.RegValueExists(Root, Key, Value))
        Ok = Ops.RegRemoveValue(Root, Key, Value);
      break;
  }
  if (!Ok) Result = false;
}

void TUndoWalk::Finish(const TUninstallLog::TDeleteUninstallerFilesCallback& DeleteUninstallerFiles) {
  // The root was stored together with the view flag, so the view is selected from the whole value
  // and the flag is then removed.
  for (const auto& [ExtraData, Key] : DeferredUninstallKeys) {
    TraceInstall("Undo", "remove the uninstall key: " + Key);
    Ops.SelectView(RecordView(static_cast<int32_t>(ExtraData)));
    const uint32_t Root = ExtraData & ~static_cast<uint32_t>(View64RecordFlag);
    if (Ops.RegKeyOpens(Root, Key, raQuery) && !Ops.RegDeleteKeyTree(Root, Key)) Result = false;
  }
  // What is left (the uninstaller's files, folders not yet removed) is named as this program sees it.
  Ops.SelectView(TView::Bits32);
  if (NotifyAssociations) Ops.NotifyShell(TShellChange::AssociationsChanged, "");
  if (DeleteUninstallerFiles) {
    // The callback comes first: the uninstaller's own files may be what kept a directory from
    // being removed before.
    DeleteUninstallerFiles();
    // With nullptr a second failure is not recorded, and Result stays as it was. Passing
    // DirsNotRemoved here would let the list grow while it is walked.
    for (int I = 0; I < DirsNotRemoved.Count(); ++I) RemoveDirWaiting(DirsNotRemoved[I], nullptr);
  }
  // These are the parent folders of deleted items; one that has gone itself gets no notice.
  for (int I = 0; I < ChangeNotifyDirs.Count(); ++I)
    if (Ops.DirExists(ChangeNotifyDirs[I])) Ops.NotifyShell(TShellChange::DirUpdated, ChangeNotifyDirs[I]);
  if (ProgmanConnected) Ops.ProgmanDisconnect();
}

bool TUndoWalk::RemovedSubdirStillVisible(const std::string& Dir) {
  // The backslash keeps "C:\App2" from counting as a subdirectory of "C:\App".
  const std::string Prefix = Dir + "\\";
  for (int I = 0; I < RemovedDirs.Count(); ++I)
    if (RemovedDirs[I].starts_with(Prefix) && Ops.DirExists(RemovedDirs[I])) return true;
  return false;
}

// Windows may keep a removed directory visible while some program has it open, and its parent
// cannot be removed until it is gone. The wait lasts at most 20 times 250 ms, 5 seconds in all,
// after which the removal is tried anyway.
bool TUndoWalk::RemoveDirWaiting(const std::string& Dir, TSimpleStringList* NotRemoved) {
  for (int Waits = 0; Waits < RemoveDirMaxWaits && RemovedSubdirStillVisible(Dir); ++Waits)
    Ops.Sleep(RemoveDirWaitMs);
  if (Ops.RemoveDir(Dir)) {
    // Remembered so that the later removal of a parent can check whether this directory has really
    // gone.
    RemovedDirs.AddUnique(Dir);
    return true;
  }
  if (NotRemoved) NotRemoved->AddString(Dir);
  return false;
}

}  // namespace cw
