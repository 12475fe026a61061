#include "cwbuild/Compression.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "base/Exceptions.h"
#include "cwbuild/FileTime.h"
#include "cwbuild/PEVersion.h"

namespace cw {

namespace {

// A 32-bit process (cwbuild.exe) has room for a few workers of the strongest compressor only:
// each takes well over 100 MB, and with one per core of a big machine the address space runs
// out. The output is the same with any number of them.
constexpr int MaxThreads = sizeof(void*) == 4 ? 4 : 1024;

int ThreadsOf(const TBuildDescription& Desc) {
  const int wanted = Desc.Output.Threads > 0 ? Desc.Output.Threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(wanted, 1, MaxThreads);
}

std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return S;
}

// Runs Work(i) for every i below Count on up to Threads threads; the first failure is raised
// once all have stopped.
template <typename F>
void ParallelFor(size_t Count, int Threads, F&& Work) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto run = [&] {
    for (size_t i; !failed && (i = next++) < Count;) {
      try {
        Work(i);
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  const size_t n = std::min<size_t>(Count, static_cast<size_t>(Threads));
  for (size_t t = 1; t < n; ++t) workers.emplace_back(run);
  run();
  for (auto& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);
}

// A record kept in memory: compressed on a worker, written out in order afterwards.
class TMemoryRecord : public TFileDataWriter {
public:
  void BeginRecord(int32_t& SliceNo, int32_t& Offset) override { SliceNo = 1, Offset = 0; }
  void Write(const void* Buffer, size_t Count) override {
    auto* p = static_cast<const uint8_t*>(Buffer);
    Bytes.insert(Bytes.end(), p, p + Count);
  }
  int32_t CurrentSliceNo() const override { return 1; }
  void Finish() override {}
  std::vector<uint8_t> Bytes;
};

// zlib: a window of files is compressed in parallel into memory, then written in order.
void BuildPerFileData(const TBuildDescription& Desc, std::vector<TFileDataItem>& Data, TFileDataWriter& Writer) {
  const int threads = ThreadsOf(Desc);
  const size_t window = static_cast<size_t>(threads) * 4;
  for (size_t first = 0; first < Desc.Locations.size(); first += window) {
    const size_t count = std::min(window, Desc.Locations.size() - first);
    std::vector<TMemoryRecord> records(count);
    ParallelFor(count, threads, [&](size_t i) {
      const auto& path = Desc.Locations[first + i].Path;
      TStdioFileStream file(path.string(), TStdioFileStream::TMode::fmOpenRead);
      Data[first + i] = WriteFileRecord(file, path.string(), records[i]);
    });
    for (size_t i = 0; i < count; ++i) {
      TFileDataItem& location = Data[first + i];
      Writer.BeginRecord(location.FirstSliceNo, location.SliceOffset);
      Writer.Write(records[i].Bytes.data(), records[i].Bytes.size());
      location.LastSliceNo = Writer.CurrentSliceNo();
    }
  }
}

void BuildSolidData(const TBuildDescription& Desc, std::vector<TFileDataItem>& Data, TFileDataWriter& Writer) {
  for (const auto& block : SolidBlocksOf(Desc)) {
    std::vector<std::filesystem::path> files;
    for (size_t i : block) files.push_back(Desc.Locations[i].Path);
    std::vector<TFileDataItem> locations = WriteSolidBlock(files, Writer, ThreadsOf(Desc));
    for (size_t k = 0; k < block.size(); ++k) Data[block[k]] = locations[k];
  }
}

// The time stamp and the version a location carries besides its data.
void AddFileFacts(const TLocationSource& Source, TFileDataItem& Location) {
  TStdioFileStream file(Source.Path.string(), TStdioFileStream::TMode::fmOpenRead);
  Location.FileTime = Source.FileTime ? *Source.FileTime : SourceFileTime(Source.Path);
  if (std::optional<TFileVersion> version = ReadPEFileVersion(file)) {
    Location.VersionHigh = version->VersionMS;
    Location.VersionLow = version->VersionLS;
    Location.Flags.Include(dlHasVersion);
  }
}

}  // namespace

std::vector<std::vector<size_t>> SolidBlocksOf(const TBuildDescription& Desc) {
  const size_t count = Desc.Locations.size();
  std::vector<std::string> keys(count);
  std::vector<bool> keyed(count, false);
  for (const TFileItem& entry : Desc.Setup.ItemLists.Files) {
    if (entry.DataIndex < 0 || static_cast<size_t>(entry.DataIndex) >= count || keyed[entry.DataIndex]) continue;
    keyed[entry.DataIndex] = true;
    keys[entry.DataIndex] = Lower(entry.Components) + '\n' + Lower(entry.Tasks);
  }
  std::vector<std::vector<size_t>> blocks;
  for (size_t i = 0; i < count; ++i) {
    if (blocks.empty() || keys[blocks.back().back()] != keys[i]) blocks.emplace_back();
    blocks.back().push_back(i);
  }
  return blocks;
}

void BuildFileData(const TBuildDescription& Desc, TSetupData& Setup, TFileDataWriter& Writer) {
  std::vector<TFileDataItem>& data = Setup.ItemLists.FileData;
  data.assign(Desc.Locations.size(), TFileDataItem{});
  if (Desc.Compression == TFileDataCodec::Zlib) {
    Setup.Format = TSetupDataFormat::PerFile;
    BuildPerFileData(Desc, data, Writer);
  } else {
    Setup.Format = TSetupDataFormat::Solid;
    BuildSolidData(Desc, data, Writer);
  }
  for (size_t i = 0; i < data.size(); ++i) AddFileFacts(Desc.Locations[i], data[i]);
  Writer.Finish();
}

}  // namespace cw
