#pragma once
// The installation description: a JSON file, read into the setup data it describes plus what
// the build needs besides (the sources of the files, the message texts, the output options).
// The format is documented in tools/cwbuild/README.md.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cwbuild/RecordFields.h"
#include "setupdata/FileDataCodec.h"
#include "setupdata/Messages.h"
#include "setupdata/SetupData.h"

namespace cw {

struct TOutputOptions {
  std::filesystem::path Dir;  // empty: not given
  int64_t SliceSize = 0;      // upper limit of a slice file's size in bytes; 0: none
  bool DiskLayout = false;    // slice n in DISKn/, SETUP.0 and SETUP.MSG in DISK1/
  bool Loader = false;        // one combined file instead of SETUP.0, SETUP.MSG and slices
  std::filesystem::path LoaderPrefix;  // copied to the start of the combined file; may be empty
  std::string LoaderFile = "setup-loader.bin";
  // One program file that carries everything: the loader program, setup.exe and the data.
  std::filesystem::path SingleFile;  // empty: not wanted; written into Dir
  std::filesystem::path SetupIconFile;  // the single file's icon (.ico); empty: the built-in one
  // The programs the build puts into the output, found by the command-line tool.
  std::filesystem::path LoaderProgram, SetupProgram, RegistrarProgram, UninstallerProgram;
  int Threads = 0;  // threads that compress; 0: one per core
  // Signs one file in place, run with the file's path as its last argument on every program
  // the output carries and on the single file (SignCommand.h); empty: nothing is signed.
  std::string SignCommand;
};

// Empty when the options go together, otherwise the reason they do not.
std::string CheckOutputOptions(const TOutputOptions& Options);

// A file location to build: the file on the build machine and the time stamp it gets.
struct TLocationSource {
  std::filesystem::path Path;
  std::optional<uint64_t> FileTime;  // given in the description; otherwise the source's time
};

// The texts of the single file's version resource, as the description writes them (UTF-8).
struct TVersionTexts {
  std::string ProductName, ProductVersion, PublisherName, ProductCopyright;
};

struct TBuildDescription {
  // Everything except the file location list, which the build fills; the file entries'
  // DataIndex values index Locations.
  TSetupData Setup;
  std::vector<TLocationSource> Locations;
  // The messages data: one language per language the setup offers, the first the default.
  std::vector<TMessageLanguage> MessageLanguages;
  TOutputOptions Output;
  TVersionTexts VersionTexts;
  std::vector<std::string> Warnings;  // "file: field: warning: reason", one each
  // Setup.Compression: "zstd" (solid blocks, the default) or "zlib" (each file on its own, the
  // per-file format).
  TFileDataCodec Compression = TFileDataCodec::Zstd;
};

// The codec names of Setup.Compression.
const char* CodecName(TFileDataCodec Codec);

struct TLoadOptions {
  bool WarningsAsErrors = false;
  // Builds a setup whose script, script function names or constants are faulty (for testing how
  // setup.exe handles them); everything else is still checked.
  bool SkipScriptChecks = false;
  // The folder that the description's relative paths start from; empty: the description's own.
  std::filesystem::path SourceDir;
};

// Reads and checks a description. Faults raise one EDescriptionError that lists every fault
// found (up to a limit), each naming the file (as DisplayName, by default the path as given),
// the field and the reason.
TBuildDescription LoadDescription(const std::filesystem::path& File,
                                  const std::string& DisplayName = "", const TLoadOptions& Options = {});

// True when some file entry is registered (as a COM server or a type library) and no entry of
// the registrar kind is there yet.
bool NeedsRegistrationProgram(const TBuildDescription& Desc);
// Adds the registration program (Output.RegistrarProgram) as the last file entry, of the
// registrar kind: setup extracts it only when registrations wait for a restart.
void AddRegistrationProgram(TBuildDescription& Desc);

// The parts of a description read by a record layout: the top-level key, the layout, whether
// it is a list of entries, and the rules of its fields.
struct TDescriptionRecord {
  const char* Key;
  const TRecordLayout* Layout;
  bool List;
  TRecordRules Rules;
};
const std::vector<TDescriptionRecord>& DescriptionRecords();
const TRecordRules& DescriptionRules(const std::string& Key);
const std::vector<std::string>& DescriptionTopLevelKeys();

// The values the header and the fonts have when the description does not give them.
TInstallHeader DefaultInstallHeader();
TWindowFontSettings DefaultWindowFonts();

// The version requirement entries and the whole setup get when the description gives none:
// Windows 95 family from 4.0, NT from 3.51, no upper limit.
extern const TVersionRequirement DefaultMinVersion;

}  // namespace cw
