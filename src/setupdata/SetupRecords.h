#pragma once
// The records of the setup data: the header, the window font settings and the thirteen entry
// kinds. Each record's on-file layout is declared once, as a TRecordLayout, and that one table
// drives reading (setup runtime), writing and the JSON field names (cwbuild).
//
// On file a record is its string fields (each a 4-byte signed length and that many 8-bit
// characters) followed by its fixed part, whose fields sit at the offsets given here.
// Integers are little-endian; a flag set of n bytes holds flag k at bit (k mod 8) of byte (k div 8).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cw {

struct TVersionRequirement {
  uint32_t Win9xPart = 0;  // major << 24 | minor << 16 | build; 0 = not for this platform
  uint32_t WinNTPart = 0;
  uint16_t WinNTServicePack = 0;  // major << 8 | minor
  bool operator==(const TVersionRequirement&) const = default;
};

// A set of flags; Enum values are bit positions.
template <typename Enum>
struct TFlagSet {
  uint64_t Bits = 0;
  bool Contains(Enum f) const { return (Bits >> static_cast<unsigned>(f)) & 1; }
  void Include(Enum f) { Bits |= uint64_t(1) << static_cast<unsigned>(f); }
  void Exclude(Enum f) { Bits &= ~(uint64_t(1) << static_cast<unsigned>(f)); }
  bool operator==(const TFlagSet&) const = default;
};

// Each flag set is listed once: its enum here and the flag names cwbuild reads (SetupRecords.cpp)
// are made from the list. A flag's value is its bit number.
#define CW_HEADER_FLAGS(X) X(hfUninstallable) X(hfCreateProductDir) X(hfHideDirPage) \
  X(hfHideGroupPage) X(hfAllowNoShortcuts) X(hfAlwaysRestart) X(hfUsePersonalMenu) \
  X(hfBackgroundVisible) X(hfBackgroundCaption) X(hfBackgroundResizable) X(hfBackgroundMaximized) \
  X(hfWarnDirMissing) X(hfNoAppendDir) X(hfPassword) X(hfAllowRootDir) X(hfHideFinishedPage) \
  X(hfAdminRequired) X(hfAlwaysUninstallShortcut) X(hfChangesAssociations) X(hfUninstallRegKey) \
  X(hfReusePrevDir) X(hfHorizontalGradient) X(hfReusePrevGroup) X(hfUpdateLogProductName) \
  X(hfReusePrevType) X(hfHideReadyMemo) X(hfAlwaysShowComponents) X(hfFlatComponents) \
  X(hfShowComponentSizes) X(hfReusePrevTasks) X(hfHideReadyPage) X(hfReadyShowsDir) \
  X(hfReadyShowsGroup)

#define CW_TYPE_FLAGS(X) X(tyCustom)

#define CW_COMPONENT_FLAGS(X) X(cpFixed) X(cpRestart) X(cpNoUninstallWarningOff)

#define CW_TASK_FLAGS(X) X(tsExclusive) X(tsUnchecked) X(tsRestart) X(tsNoInheritCheck)

#define CW_DIR_FLAGS(X) X(drNeverUninstall) X(drDeleteAtEnd) X(drAlwaysUninstall)

// ffOtherView, scOtherView, ieOtherView, rgOtherView and rnOtherView: the entry is made in the other registry
// view and file system than its setup's architecture's own (the 32-bit ones in an x64 setup, the
// 64-bit ones in an x86 setup; cwbuild sets them from "32bit" and "64bit"). One bit each, as the
// file and run records have room for just one more.
#define CW_FILE_FLAGS(X) X(ffConfirmOverwrite) X(ffNeverUninstall) X(ffRestartReplace) \
  X(ffDeleteAtEnd) X(ffRegisterServer) X(ffRegisterTypeLib) X(ffShared) X(ffCompareTimeStamp) \
  X(ffNotTrueType) X(ffSkipMissingSource) X(ffOverwriteReadOnly) X(ffReplaceSameVersion) \
  X(ffCustomTargetName) X(ffOnlyIfTargetExists) X(ffNoRegisterError) X(ffOtherView)

#define CW_FILE_DATA_FLAGS(X) X(dlHasVersion)

#define CW_SHORTCUT_FLAGS(X) X(scNeverUninstall) X(scOnlyIfTargetExists) X(scUseAppPaths) X(scOtherView)

#define CW_INI_FLAGS(X) X(ieCreateKeyIfMissing) X(ieUninstallDeleteKey) \
  X(ieUninstallDeleteSection) X(ieUninstallDeleteEmptySection) X(ieHasValue) X(ieOtherView)

#define CW_REGISTRY_FLAGS(X) X(rgCreateValueIfMissing) X(rgUninstallDeleteValue) \
  X(rgUninstallClearValue) X(rgUninstallDeleteKey) X(rgUninstallDeleteEmptyKey) \
  X(rgKeepStringType) X(rgDeleteKeyFirst) X(rgDeleteValueFirst) X(rgNoError) X(rgNoCreateKey) X(rgOtherView)

#define CW_RUN_FLAGS(X) X(rnShellExec) X(rnSkipIfMissing) X(rnPostInstall) X(rnUnchecked) \
  X(rnSkipIfSilent) X(rnSkipIfNotSilent) X(rnHideWizard) X(rnOtherView)

#define CW_FLAG_ENUMERATOR(Name) Name,
enum THeaderFlag : uint8_t { hfReservedBit0, CW_HEADER_FLAGS(CW_FLAG_ENUMERATOR) };  // bit 0 is unused
enum TTypeFlag : uint8_t { CW_TYPE_FLAGS(CW_FLAG_ENUMERATOR) };
enum TComponentFlag : uint8_t { CW_COMPONENT_FLAGS(CW_FLAG_ENUMERATOR) };
enum TTaskFlag : uint8_t { CW_TASK_FLAGS(CW_FLAG_ENUMERATOR) };
enum TDirFlag : uint8_t { CW_DIR_FLAGS(CW_FLAG_ENUMERATOR) };
enum TFileFlag : uint8_t { CW_FILE_FLAGS(CW_FLAG_ENUMERATOR) };
enum TFileDataFlag : uint8_t { CW_FILE_DATA_FLAGS(CW_FLAG_ENUMERATOR) };
enum TShortcutFlag : uint8_t { CW_SHORTCUT_FLAGS(CW_FLAG_ENUMERATOR) };
enum TIniFlag : uint8_t { CW_INI_FLAGS(CW_FLAG_ENUMERATOR) };
enum TRegistryFlag : uint8_t { CW_REGISTRY_FLAGS(CW_FLAG_ENUMERATOR) };
enum TRunFlag : uint8_t { CW_RUN_FLAGS(CW_FLAG_ENUMERATOR) };
#undef CW_FLAG_ENUMERATOR

enum TQuietLevel : uint8_t { qlNormal = 0, qlSilent = 1, qlVerySilent = 2 };
enum TFileReplaceMode : uint8_t { rmNormal, rmOnlyIfMissing, rmAlways, rmKeepNewerQuietly };
enum TFileKind : uint8_t { fkUserFile, fkUninstallerExe, fkRegistrarExe };
enum TRegistryValueType : uint8_t { vtNone, vtString, vtExpandString, vtDWord, vtBinary, vtMultiString };
enum TDeleteKind : uint8_t { dkFiles, dkFilesAndSubdirs, dkDirIfEmpty };
enum TRunWaitMode : uint8_t { rwWaitUntilTerminated, rwNoWait, rwWaitUntilIdle };

struct TInstallHeader {
  std::string ProductName, ProductTitle, ProductIdent, ProductCopyright, PublisherName,
      PublisherWebAddress, SupportWebAddress, UpdatesWebAddress, ProductVersion,
      DefaultInstallDir, DefaultMenuFolder, UninstallShortcutName, SliceBaseName, LicenseDoc,
      PreInstallDoc, PostInstallDoc, UninstallerDir, UninstallListName, UninstallListIcon,
      ProductMutexes, ScriptText;
  std::array<uint8_t, 32> DBCSLeadBytes{};
  int32_t TypeCount = 0, ComponentCount = 0, TaskCount = 0, DirCount = 0, FileCount = 0,
          FileDataCount = 0, ShortcutCount = 0, IniCount = 0, RegistryCount = 0,
          InstallDeleteCount = 0, UninstallDeleteCount = 0, RunCount = 0, UninstallRunCount = 0;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  int32_t BackgroundColor1 = 0, BackgroundColor2 = 0, WizardBitmapBackColor = 0,
          WizardSmallBitmapBackColor = 0;
  uint32_t PasswordChecksum = 0;
  int32_t ExtraSpaceNeeded = 0;
  uint8_t QuietLevel = qlNormal, LogAppendMode = 0, UninstallerLook = 0, ExistingDirWarning = 0;
  TFlagSet<THeaderFlag> Options;
};

constexpr int32_t UTF8CodePage = 65001;

struct TWindowFontSettings {
  std::string Reserved, DialogFontName, TitleFontName, WelcomeFontName, CopyrightFontName;
  // The code page of every text in the setup data: UTF8CodePage, an ANSI code page, or 0 in data
  // written before it was recorded (texts in the system's ANSI code page).
  int32_t TextCodePage = 0;
  int32_t DialogFontSize = 0, DialogFontStandardHeight = 0, TitleFontSize = 0,
          WelcomeFontSize = 0, CopyrightFontSize = 0;
};

struct TTypeItem {
  std::string Name, Description, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  TFlagSet<TTypeFlag> Options;
  int32_t Size = 0;  // computed at startup
};

struct TComponentItem {
  std::string Name, Description, Types, Check;
  int32_t ExtraSpaceNeeded = 0;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  TFlagSet<TComponentFlag> Options;
  int32_t Size = 0;  // computed at startup
};

struct TTaskItem {
  std::string Name, Description, GroupDescription, Components, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  TFlagSet<TTaskFlag> Options;
};

struct TDirItem {
  std::string Name, Components, Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  TFlagSet<TDirFlag> Options;
};

struct TFileItem {
  std::string SourceName, TargetName, FontTitle, Components, Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  int32_t DataIndex = -1;  // -1 = external file
  int32_t Attributes = 0;
  int32_t ExternalFileSize = 0;  // computed at startup
  uint8_t ReplaceMode = rmNormal;
  TFlagSet<TFileFlag> Options;
  uint8_t FileKind = fkUserFile;
};

// An uninstaller entry without data and without a source: setup.exe is its own uninstaller, so
// the running setup program is copied into the uninstaller's place.
inline bool IsSetupProgramAsUninstaller(const TFileItem& F) {
  return F.FileKind == fkUninstallerExe && F.DataIndex == -1 && F.SourceName.empty();
}

// Where a file's contents are and how to check them. The record at SliceOffset (of slice
// FirstSliceNo) is the file's own zlib stream, or a solid block that holds the contents of
// several files one after another: the file's contents are then UncompressedSize bytes from
// SolidOffset of the block's decoded stream. A file's own record holds CompressedSize bytes
// after its tag; a solid block holds BlockCompressedSize bytes, and each file's CompressedSize
// is its share of them, the progress the file makes.
struct TFileDataItem {
  int32_t FirstSliceNo = 0, LastSliceNo = 0, SliceOffset = 0, UncompressedSize = 0,
          CompressedSize = 0;
  uint32_t DataChecksum = 0;  // Adler-32 of the contents
  uint64_t FileTime = 0;  // Windows FILETIME, local time
  uint32_t VersionHigh = 0, VersionLow = 0;
  TFlagSet<TFileDataFlag> Flags;
  uint64_t SolidOffset = 0;         // solid format only
  int32_t BlockCompressedSize = 0;  // solid format only
};

struct TShortcutItem {
  std::string ShortcutName, Filename, Parameters, WorkingDir, IconFilename, Comment, Components,
      Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  int32_t IconIndex = 0, ShowCmd = 1;
  uint8_t CloseOnExit = 0;
  uint16_t HotKey = 0;
  TFlagSet<TShortcutFlag> Options;
};

struct TIniItem {
  std::string Filename, Section, KeyName, Value, Components, Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  TFlagSet<TIniFlag> Options;
};

struct TRegistryItem {
  std::string Subkey, ValueName, ValueData, Components, Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  uint32_t RootKey = 0;
  uint8_t Typ = vtNone;
  TFlagSet<TRegistryFlag> Options;
};

struct TDeleteItem {
  std::string Name, Components, Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  uint8_t DeleteKind = dkFiles;
};

struct TRunItem {
  std::string Name, Parameters, WorkingDir, RunOnceTag, StatusText, Description, Components,
      Tasks, Check;
  TVersionRequirement MinVersion, OnlyBelowVersion;
  int32_t ShowCmd = 1;
  uint8_t WaitMode = rwWaitUntilTerminated;
  TFlagSet<TRunFlag> Options;
};

// The thirteen entry lists, in storage order.
enum TItemKind : uint8_t {
  ikType, ikComponent, ikTask, ikDir, ikFile, ikFileData, ikShortcut, ikIni, ikRegistry,
  ikInstallDelete, ikUninstallDelete, ikRun, ikUninstallRun
};
constexpr int ItemKindCount = 13;

// ---- Layout tables ----

enum class TFieldKind : uint8_t { Int32, UInt32, UInt16, Byte, UInt64, Version, Flags, Bytes };

struct TStringField {
  const char* Name;
  std::string* (*Address)(void* Record);
};

struct TFixedField {
  const char* Name;
  TFieldKind Kind;
  uint32_t Offset;  // within the fixed part on file
  uint32_t Width;   // bytes on file
  void* (*Address)(void* Record);
  // For Flags: flag names by bit position (nullptr = unused position), FlagCount entries.
  const char* const* FlagNames = nullptr;
  uint32_t FlagCount = 0;
};

struct TRecordLayout {
  const char* Name;  // record type name, e.g. "TFileItem"
  std::vector<TStringField> Strings;
  std::vector<TFixedField> Fixed;
  uint32_t FixedSize;  // bytes of the fixed part on file
  // Size of the record as the format counts it: 4 bytes per string + the fixed part.
  uint32_t RecordSize() const { return 4 * static_cast<uint32_t>(Strings.size()) + FixedSize; }
  const TFixedField* FindFixed(const std::string& name) const;
  const TStringField* FindString(const std::string& name) const;
};

template <typename T> const TRecordLayout& LayoutOf();
template <> const TRecordLayout& LayoutOf<TInstallHeader>();
template <> const TRecordLayout& LayoutOf<TWindowFontSettings>();
template <> const TRecordLayout& LayoutOf<TTypeItem>();
template <> const TRecordLayout& LayoutOf<TComponentItem>();
template <> const TRecordLayout& LayoutOf<TTaskItem>();
template <> const TRecordLayout& LayoutOf<TDirItem>();
template <> const TRecordLayout& LayoutOf<TFileItem>();
template <> const TRecordLayout& LayoutOf<TFileDataItem>();
// TFileDataItem in the solid format: the per-file layout followed by SolidOffset and
// BlockCompressedSize.
const TRecordLayout& SolidFileDataLayout();
template <> const TRecordLayout& LayoutOf<TShortcutItem>();
template <> const TRecordLayout& LayoutOf<TIniItem>();
template <> const TRecordLayout& LayoutOf<TRegistryItem>();
template <> const TRecordLayout& LayoutOf<TDeleteItem>();
template <> const TRecordLayout& LayoutOf<TRunItem>();

// Fixed part <-> record, by the layout. Bytes holds exactly Layout.FixedSize bytes.
void DecodeFixedPart(const TRecordLayout& Layout, void* Record, const uint8_t* Bytes);
void EncodeFixedPart(const TRecordLayout& Layout, const void* Record, uint8_t* Bytes);

}  // namespace cw
