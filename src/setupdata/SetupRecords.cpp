#include "setupdata/SetupRecords.h"

#include <cstring>

#include "base/LittleEndian.h"

namespace cw {

namespace {

// The lambda captures nothing and casts the untyped record pointer back to T, so a table entry may
// only be applied to a record of the type its layout was made for.
#define CW_STR(T, f) TStringField{#f, [](void* r) -> std::string* { return &static_cast<T*>(r)->f; }}
// The offset and width are written by hand and count bytes in the stored form, not in the C++
// struct, whose padding plays no part. The kind must match the member's real type, because the
// converters cast the address according to it.
#define CW_FIX(T, f, kind, off, width) \
  TFixedField{#f, TFieldKind::kind, off, width, [](void* r) -> void* { return &static_cast<T*>(r)->f; }}
// Points at the Bits member inside the flag set, which the converters access as a uint64_t
// whatever the stored width. The name count is the array's size, including entries without a name,
// and should be eight times the width.
#define CW_FLAGS(T, f, off, width, names)                                                   \
  TFixedField{#f, TFieldKind::Flags, off, width,                                            \
              [](void* r) -> void* { return &static_cast<T*>(r)->f.Bits; }, names,          \
              static_cast<uint32_t>(sizeof(names) / sizeof(names[0]))}
// Two requirements of 10 bytes each, so the next field starts at off + 20: in the header 84 leads
// to 104.
#define CW_VERSIONS(T, off) CW_FIX(T, MinVersion, Version, off, 10), CW_FIX(T, OnlyBelowVersion, Version, off + 10, 10)

// Indexed by bit number (the size is the number of bits the record stores).
#define CW_FLAG_NAME(Name) #Name,
// Bit 0 has no name, so the first listed flag is bit 1. Forty entries match the 5 stored bytes;
// entries past the end of the list are null, and code using the names must expect that.
const char* const HeaderFlagNames[40] = {nullptr, CW_HEADER_FLAGS(CW_FLAG_NAME)};
const char* const TypeFlagNames[8] = {CW_TYPE_FLAGS(CW_FLAG_NAME)};
const char* const ComponentFlagNames[8] = {CW_COMPONENT_FLAGS(CW_FLAG_NAME)};
const char* const TaskFlagNames[8] = {CW_TASK_FLAGS(CW_FLAG_NAME)};
const char* const DirFlagNames[8] = {CW_DIR_FLAGS(CW_FLAG_NAME)};
// Sixteen entries because file options are stored in 2 bytes; a longer flag list would not compile
// until this size, the width and the later offsets are enlarged.
const char* const FileFlagNames[16] = {CW_FILE_FLAGS(CW_FLAG_NAME)};
const char* const FileDataFlagNames[8] = {CW_FILE_DATA_FLAGS(CW_FLAG_NAME)};
const char* const ShortcutFlagNames[8] = {CW_SHORTCUT_FLAGS(CW_FLAG_NAME)};
const char* const IniFlagNames[8] = {CW_INI_FLAGS(CW_FLAG_NAME)};
const char* const RegistryFlagNames[16] = {CW_REGISTRY_FLAGS(CW_FLAG_NAME)};
const char* const RunFlagNames[8] = {CW_RUN_FLAGS(CW_FLAG_NAME)};
#undef CW_FLAG_NAME

}  // namespace

// The thirteen counts at offsets 32 to 80 say how many records of each kind follow. FileDataCount
// sits among them although its records are in the second block. The last field starts at 132 and
// takes 5 bytes, which gives the size of 137.
template <> const TRecordLayout& LayoutOf<TInstallHeader>() {
  using T = TInstallHeader;
  // Built once, on the first call, and then shared, so references and field pointers taken from it
  // stay valid while the program runs.
  static const TRecordLayout layout{
      "TInstallHeader",
      {CW_STR(T, ProductName), CW_STR(T, ProductTitle), CW_STR(T, ProductIdent),
       CW_STR(T, ProductCopyright), CW_STR(T, PublisherName), CW_STR(T, PublisherWebAddress),
       CW_STR(T, SupportWebAddress), CW_STR(T, UpdatesWebAddress), CW_STR(T, ProductVersion),
       CW_STR(T, DefaultInstallDir), CW_STR(T, DefaultMenuFolder),
       CW_STR(T, UninstallShortcutName), CW_STR(T, SliceBaseName), CW_STR(T, LicenseDoc),
       CW_STR(T, PreInstallDoc), CW_STR(T, PostInstallDoc), CW_STR(T, UninstallerDir),
       CW_STR(T, UninstallListName), CW_STR(T, UninstallListIcon), CW_STR(T, ProductMutexes),
       CW_STR(T, ScriptText)},
      {CW_FIX(T, DBCSLeadBytes, Bytes, 0, 32), CW_FIX(T, TypeCount, Int32, 32, 4),
       CW_FIX(T, ComponentCount, Int32, 36, 4), CW_FIX(T, TaskCount, Int32, 40, 4),
       CW_FIX(T, DirCount, Int32, 44, 4), CW_FIX(T, FileCount, Int32, 48, 4),
       CW_FIX(T, FileDataCount, Int32, 52, 4), CW_FIX(T, ShortcutCount, Int32, 56, 4),
       CW_FIX(T, IniCount, Int32, 60, 4), CW_FIX(T, RegistryCount, Int32, 64, 4),
       CW_FIX(T, InstallDeleteCount, Int32, 68, 4), CW_FIX(T, UninstallDeleteCount, Int32, 72, 4),
       CW_FIX(T, RunCount, Int32, 76, 4), CW_FIX(T, UninstallRunCount, Int32, 80, 4),
       CW_VERSIONS(T, 84), CW_FIX(T, BackgroundColor1, Int32, 104, 4),
       CW_FIX(T, BackgroundColor2, Int32, 108, 4), CW_FIX(T, WizardBitmapBackColor, Int32, 112, 4),
       CW_FIX(T, WizardSmallBitmapBackColor, Int32, 116, 4),
       CW_FIX(T, PasswordChecksum, UInt32, 120, 4), CW_FIX(T, ExtraSpaceNeeded, Int32, 124, 4),
       CW_FIX(T, QuietLevel, Byte, 128, 1), CW_FIX(T, LogAppendMode, Byte, 129, 1),
       CW_FIX(T, UninstallerLook, Byte, 130, 1), CW_FIX(T, ExistingDirWarning, Byte, 131, 1),
       CW_FLAGS(T, Options, 132, 5, HeaderFlagNames)},
      137};
  return layout;
}

template <> const TRecordLayout& LayoutOf<TWindowFontSettings>() {
  using T = TWindowFontSettings;
  static const TRecordLayout layout{
      "TWindowFontSettings",
      {CW_STR(T, Reserved), CW_STR(T, DialogFontName), CW_STR(T, TitleFontName),
       CW_STR(T, WelcomeFontName), CW_STR(T, CopyrightFontName)},
      {CW_FIX(T, TextCodePage, Int32, 0, 4), CW_FIX(T, DialogFontSize, Int32, 4, 4),
       CW_FIX(T, DialogFontStandardHeight, Int32, 8, 4), CW_FIX(T, TitleFontSize, Int32, 12, 4),
       CW_FIX(T, WelcomeFontSize, Int32, 16, 4), CW_FIX(T, CopyrightFontSize, Int32, 20, 4)},
      24};
  return layout;
}

// Fields are packed without alignment: the single options byte at 20 puts the 4-byte Size at the
// odd offset 21.
template <> const TRecordLayout& LayoutOf<TTypeItem>() {
  using T = TTypeItem;
  static const TRecordLayout layout{
      "TTypeItem",
      {CW_STR(T, Name), CW_STR(T, Description), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FLAGS(T, Options, 20, 1, TypeFlagNames), CW_FIX(T, Size, Int32, 21, 4)},
      25};
  return layout;
}

// Unlike the other entry kinds with version requirements, this one stores a number ahead of them,
// so the versions begin at 4 and the options at 24.
template <> const TRecordLayout& LayoutOf<TComponentItem>() {
  using T = TComponentItem;
  static const TRecordLayout layout{
      "TComponentItem",
      {CW_STR(T, Name), CW_STR(T, Description), CW_STR(T, Types), CW_STR(T, Check)},
      {CW_FIX(T, ExtraSpaceNeeded, Int32, 0, 4), CW_VERSIONS(T, 4),
       CW_FLAGS(T, Options, 24, 1, ComponentFlagNames), CW_FIX(T, Size, Int32, 25, 4)},
      29};
  return layout;
}

template <> const TRecordLayout& LayoutOf<TTaskItem>() {
  using T = TTaskItem;
  static const TRecordLayout layout{
      "TTaskItem",
      {CW_STR(T, Name), CW_STR(T, Description), CW_STR(T, GroupDescription),
       CW_STR(T, Components), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FLAGS(T, Options, 20, 1, TaskFlagNames)},
      21};
  return layout;
}

template <> const TRecordLayout& LayoutOf<TDirItem>() {
  using T = TDirItem;
  static const TRecordLayout layout{
      "TDirItem",
      {CW_STR(T, Name), CW_STR(T, Components), CW_STR(T, Tasks), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FLAGS(T, Options, 20, 1, DirFlagNames)},
      21};
  return layout;
}

// The 2-byte options at 33 lie between two single bytes, so FileKind follows at 35 and the record
// ends at 36.
template <> const TRecordLayout& LayoutOf<TFileItem>() {
  using T = TFileItem;
  static const TRecordLayout layout{
      "TFileItem",
      {CW_STR(T, SourceName), CW_STR(T, TargetName), CW_STR(T, FontTitle), CW_STR(T, Components),
       CW_STR(T, Tasks), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FIX(T, DataIndex, Int32, 20, 4), CW_FIX(T, Attributes, Int32, 24, 4),
       CW_FIX(T, ExternalFileSize, Int32, 28, 4), CW_FIX(T, ReplaceMode, Byte, 32, 1),
       CW_FLAGS(T, Options, 33, 2, FileFlagNames), CW_FIX(T, FileKind, Byte, 35, 1)},
      36};
  return layout;
}

// Has no strings and no version requirements, so entries of this kind are never filtered out when
// the list is read and keep their positions.
template <> const TRecordLayout& LayoutOf<TFileDataItem>() {
  using T = TFileDataItem;
  static const TRecordLayout layout{
      "TFileDataItem",
      {},
      {CW_FIX(T, FirstSliceNo, Int32, 0, 4), CW_FIX(T, LastSliceNo, Int32, 4, 4),
       CW_FIX(T, SliceOffset, Int32, 8, 4), CW_FIX(T, UncompressedSize, Int32, 12, 4),
       CW_FIX(T, CompressedSize, Int32, 16, 4), CW_FIX(T, DataChecksum, UInt32, 20, 4),
       CW_FIX(T, FileTime, UInt64, 24, 8), CW_FIX(T, VersionHigh, UInt32, 32, 4),
       CW_FIX(T, VersionLow, UInt32, 36, 4), CW_FLAGS(T, Flags, 40, 1, FileDataFlagNames)},
      41};
  return layout;
}

const TRecordLayout& SolidFileDataLayout() {
  using T = TFileDataItem;
  static const TRecordLayout layout = [] {
    TRecordLayout l = LayoutOf<TFileDataItem>();
    l.Fixed.push_back(CW_FIX(T, SolidOffset, UInt64, 41, 8));
    l.Fixed.push_back(CW_FIX(T, BlockCompressedSize, Int32, 49, 4));
    l.FixedSize = 53;
    return l;
  }();
  return layout;
}

// HotKey takes bytes 29 and 30, which is why the options byte is at 31.
template <> const TRecordLayout& LayoutOf<TShortcutItem>() {
  using T = TShortcutItem;
  static const TRecordLayout layout{
      "TShortcutItem",
      {CW_STR(T, ShortcutName), CW_STR(T, Filename), CW_STR(T, Parameters), CW_STR(T, WorkingDir),
       CW_STR(T, IconFilename), CW_STR(T, Comment), CW_STR(T, Components), CW_STR(T, Tasks),
       CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FIX(T, IconIndex, Int32, 20, 4), CW_FIX(T, ShowCmd, Int32, 24, 4),
       CW_FIX(T, CloseOnExit, Byte, 28, 1), CW_FIX(T, HotKey, UInt16, 29, 2),
       CW_FLAGS(T, Options, 31, 1, ShortcutFlagNames)},
      32};
  return layout;
}

template <> const TRecordLayout& LayoutOf<TIniItem>() {
  using T = TIniItem;
  static const TRecordLayout layout{
      "TIniItem",
      {CW_STR(T, Filename), CW_STR(T, Section), CW_STR(T, KeyName), CW_STR(T, Value),
       CW_STR(T, Components), CW_STR(T, Tasks), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FLAGS(T, Options, 20, 1, IniFlagNames)},
      21};
  return layout;
}

// The options take 2 bytes from offset 25, hence the size of 27.
template <> const TRecordLayout& LayoutOf<TRegistryItem>() {
  using T = TRegistryItem;
  static const TRecordLayout layout{
      "TRegistryItem",
      {CW_STR(T, Subkey), CW_STR(T, ValueName), CW_STR(T, ValueData), CW_STR(T, Components),
       CW_STR(T, Tasks), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FIX(T, RootKey, UInt32, 20, 4), CW_FIX(T, Typ, Byte, 24, 1),
       CW_FLAGS(T, Options, 25, 2, RegistryFlagNames)},
      27};
  return layout;
}

// Serves both the install and the uninstall delete lists; the record itself does not say which
// list it belongs to.
template <> const TRecordLayout& LayoutOf<TDeleteItem>() {
  using T = TDeleteItem;
  static const TRecordLayout layout{
      "TDeleteItem",
      {CW_STR(T, Name), CW_STR(T, Components), CW_STR(T, Tasks), CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FIX(T, DeleteKind, Byte, 20, 1)},
      21};
  return layout;
}

// Shared by the install and uninstall run lists, so a change here alters the stored form of both.
template <> const TRecordLayout& LayoutOf<TRunItem>() {
  using T = TRunItem;
  static const TRecordLayout layout{
      "TRunItem",
      {CW_STR(T, Name), CW_STR(T, Parameters), CW_STR(T, WorkingDir), CW_STR(T, RunOnceTag),
       CW_STR(T, StatusText), CW_STR(T, Description), CW_STR(T, Components), CW_STR(T, Tasks),
       CW_STR(T, Check)},
      {CW_VERSIONS(T, 0), CW_FIX(T, ShowCmd, Int32, 20, 4), CW_FIX(T, WaitMode, Byte, 24, 1),
       CW_FLAGS(T, Options, 25, 1, RunFlagNames)},
      26};
  return layout;
}

// Linear search by the exact, case-sensitive member name. The result points into this layout and
// lives as long as it does; null means no such fixed field.
const TFixedField* TRecordLayout::FindFixed(const std::string& name) const {
  for (const auto& f : Fixed)
    if (name == f.Name) return &f;
  return nullptr;
}

// Same search over the string fields; a fixed field's name is not found here.
const TStringField* TRecordLayout::FindString(const std::string& name) const {
  for (const auto& s : Strings)
    if (name == s.Name) return &s;
  return nullptr;
}

// Bytes must hold at least the layout's FixedSize bytes, as no length is passed or checked. Values
// are stored as they come, without range checks, and string members keep their contents.
void DecodeFixedPart(const TRecordLayout& Layout, void* Record, const uint8_t* Bytes) {
  for (const auto& f : Layout.Fixed) {
    const uint8_t* p = Bytes + f.Offset;
    void* m = f.Address(Record);
    // There is no default case: a new field kind needs a case here and in EncodeFixedPart, or its
    // member stays unchanged on decoding and its bytes stay zero on encoding.
    switch (f.Kind) {
      case TFieldKind::Int32: *static_cast<int32_t*>(m) = static_cast<int32_t>(GetLE(p, 4)); break;
      case TFieldKind::UInt32: *static_cast<uint32_t*>(m) = static_cast<uint32_t>(GetLE(p, 4)); break;
      case TFieldKind::UInt16: *static_cast<uint16_t*>(m) = static_cast<uint16_t>(GetLE(p, 2)); break;
      case TFieldKind::Byte: *static_cast<uint8_t*>(m) = p[0]; break;
      case TFieldKind::UInt64: *static_cast<uint64_t*>(m) = GetLE(p, 8); break;
      // The 10 bytes split into 4, 4 and 2, read part by part because the struct in memory may be
      // padded.
      case TFieldKind::Version: {
        auto* v = static_cast<TVersionRequirement*>(m);
        v->Win9xPart = static_cast<uint32_t>(GetLE(p, 4));
        v->WinNTPart = static_cast<uint32_t>(GetLE(p + 4, 4));
        v->WinNTServicePack = static_cast<uint16_t>(GetLE(p + 8, 2));
        break;
      }
      // Reads only the stored width and clears the higher bits of the member. Bytes 02 01 in a
      // 2-byte field give 0x0102, so bits 1 and 8 are set. Bits without a name are kept too.
      case TFieldKind::Flags:
        *static_cast<uint64_t*>(m) = GetLE(p, f.Width);
        break;
      case TFieldKind::Bytes: std::memcpy(m, p, f.Width); break;
    }
  }
}

// The inverse of DecodeFixedPart; Bytes needs room for FixedSize bytes.
void EncodeFixedPart(const TRecordLayout& Layout, const void* Record, uint8_t* Bytes) {
  // Any byte that no field covers is written as zero rather than as leftover memory, so equal
  // records give equal bytes.
  std::memset(Bytes, 0, Layout.FixedSize);
  void* rec = const_cast<void*>(Record);  // Address() is shared with decoding; nothing is written
  for (const auto& f : Layout.Fixed) {
    uint8_t* p = Bytes + f.Offset;
    const void* m = f.Address(rec);
    switch (f.Kind) {
      // The cast to uint32_t stops a negative value from being sign-extended when widened: -1 is
      // passed on as 0xFFFFFFFF.
      case TFieldKind::Int32: PutLE(p, 4, static_cast<uint32_t>(*static_cast<const int32_t*>(m))); break;
      case TFieldKind::UInt32: PutLE(p, 4, *static_cast<const uint32_t*>(m)); break;
      case TFieldKind::UInt16: PutLE(p, 2, *static_cast<const uint16_t*>(m)); break;
      case TFieldKind::Byte: p[0] = *static_cast<const uint8_t*>(m); break;
      case TFieldKind::UInt64: PutLE(p, 8, *static_cast<const uint64_t*>(m)); break;
      case TFieldKind::Version: {
        const auto* v = static_cast<const TVersionRequirement*>(m);
        PutLE(p, 4, v->Win9xPart);
        PutLE(p + 4, 4, v->WinNTPart);
        PutLE(p + 8, 2, v->WinNTServicePack);
        break;
      }
      // Only the low Width bytes have room, so a 1-byte field can carry bits 0 to 7; a flag with a
      // higher bit number needs a wider field.
      case TFieldKind::Flags: PutLE(p, f.Width, *static_cast<const uint64_t*>(m)); break;
      case TFieldKind::Bytes: std::memcpy(p, m, f.Width); break;
    }
  }
}

}  // namespace cw
