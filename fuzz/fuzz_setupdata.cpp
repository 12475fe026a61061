// Setup data as startup reads it: identification, then header and every list with a fixed
// Windows version. Any bad input must end in one of the runtime's own exceptions.
#include <cstring>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "common/VersionCheck.h"
#include "setupdata/SetupData.h"

namespace {

using cw::fuzz::TBytes;

// Because this is a constant, ReadRest gets the same filter for each input, and a finding repeats
// whatever system the fuzzer runs on.
const cw::TOSVersionInfo FuzzOS{true, 0x05010000u + 2600, 0x0200};

// Puts one entry into each list it fills, so that a seed takes the reader through the code for
// every such kind of entry. The entries name one another: the component lists type "full", the
// task lists component "main".
cw::TSetupData SampleSetupData() {
  cw::TSetupData d;
  d.InstallHeader.ProductName = "Fuzz";
  d.InstallHeader.DefaultInstallDir = "{pf}\\Fuzz";
  d.InstallHeader.MinVersion = {0x04000000u, 0x04000000u, 0};
  d.WindowFontSettings.DialogFontName = "Dialog";
  d.WizardBitmap = TBytes(60, 'B');
  const cw::TVersionRequirement any{0x04000000u, 0x04000000u, 0};
  auto& l = d.ItemLists;
  l.Types = {{"full", "Full", "", any, {}, {}, 0}};
  l.Components = {{"main", "Main", "full", "", 100, any, {}, {}, 0}};
  l.Tasks = {{"icon", "Icon", "Group", "main", "", any, {}, {}}};
  l.Dirs = {{"{app}\\data", "", "", "", any, {}, {}}};
  cw::TFileItem file;
  file.SourceName = "a.txt";
  file.TargetName = "{app}\\a.txt";
  file.MinVersion = any;
  // Index 0 matches the single element put into FileData below; adding files means keeping the two
  // lists in step.
  file.DataIndex = 0;
  l.Files = {file};
  l.FileData = {cw::TFileDataItem{0, 0, 0, 10, 12, 1, 0, 0, 0, {}}};
  cw::TShortcutItem icon;
  icon.ShortcutName = "{group}\\Fuzz";
  icon.Filename = "{app}\\a.txt";
  icon.MinVersion = any;
  l.Shortcuts = {icon};
  l.Ini = {{"{app}\\a.ini", "S", "K", "V", "", "", "", any, {}, {}}};
  l.Registry = {{"Software\\Fuzz", "V", "D", "", "", "", any, {}, 0x80000001u, 1, {}}};
  l.InstallDeletes = {{"{app}\\old", "", "", "", any, {}, 0}};
  l.UninstallDeletes = l.InstallDeletes;
  cw::TRunItem run;
  run.Name = "{app}\\a.txt";
  run.MinVersion = any;
  l.Runs = {run};
  l.UninstallRuns = {run};
  return d;
}

// Puts in front the byte that FileFromInput strips again: bit 0 selects wrapped mode, and bit 1,
// read only in that mode, selects compression.
TBytes WithMode(uint8_t Mode, const TBytes& Bytes) {
  TBytes input{Mode};
  input.insert(input.end(), Bytes.begin(), Bytes.end());
  return input;
}

// Builds the list on the first call and later returns the same static vector. It ends with five
// seeds: two solid files, the plain file compressed and stored, and the stored one again in
// wrapped form.
const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  cw::TSetupData sample = SampleSetupData();
  {
    cw::TSetupData solid = sample;
    solid.Format = cw::TSetupDataFormat::Solid;
    cw::TMemoryStream file;
    cw::WriteSetupData(file, solid, true);
    seeds.push_back(WithMode(0, file.Data));
    // Set after the first write, so one solid seed has no settings and the next has two.
    solid.Settings.Set("InstallScope", "user");
    solid.Settings.SetInt("Cost", 1000);
    cw::TMemoryStream withSettings;
    cw::WriteSetupData(withSettings, solid, false);
    seeds.push_back(WithMode(0, withSettings.Data));
  }
  for (bool compress : {true, false}) {
    cw::TMemoryStream file;
    cw::WriteSetupData(file, sample, compress);
    seeds.push_back(WithMode(0, file.Data));
    if (!compress) {
      // Starts behind the 64-byte tag. Both calls share pos, and the second finds the location
      // block because the first has moved it on.
      size_t pos = 64;
      const TBytes main = cw::fuzz::StoredBlockContents(file.Data, pos);
      const TBytes locations = cw::fuzz::StoredBlockContents(file.Data, pos);
      // Low byte first, as FileFromInput reads it: a size of 0x0123 is stored as 23 01. Two bytes
      // hold sizes up to 65535.
      TBytes wrapped{static_cast<uint8_t>(main.size()), static_cast<uint8_t>(main.size() >> 8)};
      wrapped.insert(wrapped.end(), main.begin(), main.end());
      wrapped.insert(wrapped.end(), locations.begin(), locations.end());
      seeds.push_back(WithMode(1, wrapped));
    }
  }
  return seeds;
}

// Wrapped mode: two length bytes give the size of the main block's contents; the rest is the
// file location block's.
TBytes FileFromInput(const uint8_t* Data, size_t Size) {
  // Needs at least one byte; LLVMFuzzerTestOneInput turns away empty input before calling.
  const uint8_t mode = Data[0];
  ++Data;
  --Size;
  if ((mode & 1) == 0) return TBytes(Data, Data + Size);
  // Supplies the tag and builds the blocks afresh, so mutated bytes reach the parsing of the
  // contents instead of failing at the file's framing.
  TBytes file(cw::SetupDataTag, cw::SetupDataTag + 64);
  // Bytes 10 01 give 0x0110, or 272. With fewer than two bytes the size is 0 and skip uses up
  // whatever is left.
  size_t mainSize = Size >= 2 ? (Data[0] | Data[1] << 8) : 0;
  const size_t skip = Size >= 2 ? 2 : Size;
  Data += skip;
  Size -= skip;
  // Keeps both ranges inside the input: if 272 is announced and 100 bytes remain, the main block
  // takes all 100 and the location block is empty.
  mainSize = std::min(mainSize, Size);
  const bool compress = (mode & 2) != 0;
  const TBytes main = cw::fuzz::MakeBlock(TBytes(Data, Data + mainSize), compress);
  const TBytes locations = cw::fuzz::MakeBlock(TBytes(Data + mainSize, Data + Size), compress);
  file.insert(file.end(), main.begin(), main.end());
  file.insert(file.end(), locations.begin(), locations.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  cw::TMemoryStream file(FileFromInput(Data, Size));
  try {
    cw::TSetupDataKind kind;
    // kind has no value until the tag is recognised, so it must not be used before this test
    // succeeds.
    if (!cw::ReadSetupDataTag(file, &kind)) return 0;
    cw::TSetupData setup;
    cw::TSetupDataReader reader(file, kind);
    // The header comes before the lists in the stream, so these two calls must keep this order.
    reader.ReadInstallHeader(setup);
    reader.ReadRest(setup, KeepEntriesFor(FuzzOS));
  } catch (const cw::Exception&) {
    // Data errors, zlib errors and short reads are the expected outcomes of bad input.
  }
  return 0;
}
