// Setup data reading figures:
//  1. loading setup data with 25,000 / 50,000 / 100,000 file entries and as many file
//     locations (time, time per entry and peak memory, to show that both grow linearly);
//  2. TBlockReader and InflateStream throughput on ~64 MB of data, next to plain zlib
//     (uncompress, and an inflate loop with the same 64 KB buffers) in the same run.
//
//   setupdata_bench [--quick]     (--quick: smaller sizes, for a smoke run)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "common/VersionCheck.h"
#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/Inflate.h"
#include "setupdata/SetupData.h"

namespace {

using namespace cw;
using TBytes = std::vector<uint8_t>;
using TClock = std::chrono::steady_clock;

// Windows 5.1 build 2600, packed as major and minor in the high word and build in the low word. It
// lies above the 4.0 minimum ManyFiles sets on every entry, so the filter keeps them all, which
// LoadOnce's count check relies on.
const TOSVersionInfo BenchOS{true, 0x05010000u + 2600, 0x0200};

// Returns the shortest run, since interference from the rest of the system only adds time. Work is
// called Repeats times, so it must reset any position or length it changes.
double Seconds(const std::function<void()>& Work, int Repeats = 5) {
  double best = 1e30;
  for (int i = 0; i < Repeats; ++i) {
    const auto start = TClock::now();
    Work();
    best = std::min(best, std::chrono::duration<double>(TClock::now() - start).count());
  }
  return best;
}

// Peak resident memory of this process in KB. VmHWM belongs to the address space and starts
// afresh at exec; ru_maxrss would carry over the peak of the process that forked us.
long PeakRssKB() {
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    // Stays -1 if no VmHWM line is found, which selects the getrusage fallback below.
    long kb = -1;
    while (std::fgets(line, sizeof(line), f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    if (kb >= 0) return kb;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// ---- 1. Loading many entries ----

TSetupData ManyFiles(int Count) {
  TSetupData d;
  d.InstallHeader.ProductName = "Bench";
  d.InstallHeader.MinVersion = {0x04000000u, 0x04000000u, 0};
  const TVersionRequirement any{0x04000000u, 0x04000000u, 0};
  char name[96];
  for (int i = 0; i < Count; ++i) {
    TFileItem f;
    std::snprintf(name, sizeof(name), "bin\\part%03d\\module%06d.dll", i / 1000, i);
    f.SourceName = name;
    std::snprintf(name, sizeof(name), "{app}\\part%03d\\module%06d.dll", i / 1000, i);
    f.TargetName = name;
    // Every third entry (0, 3, 6, ...) names two components, the others one.
    f.Components = i % 3 ? "main" : "main,extras";
    f.MinVersion = any;
    // File i refers to location i, so the two lists always have equal length.
    f.DataIndex = i;
    f.Options.Include(ffReplaceSameVersion);
    d.ItemLists.Files.push_back(std::move(f));

    TFileDataItem loc;
    // 5000 locations share a slice and numbering starts at 1: entry 12000 lands in slice 3.
    loc.FirstSliceNo = loc.LastSliceNo = 1 + i / 5000;
    loc.SliceOffset = i * 1200;
    loc.UncompressedSize = 4000 + i % 977;
    loc.CompressedSize = 1200;
    // Unsigned arithmetic wraps modulo 2^32, and the odd multiplier gives each entry a different
    // value.
    loc.DataChecksum = 0x9E3779B9u * static_cast<uint32_t>(i);
    loc.FileTime = 0x01C0000000000000ull + static_cast<uint64_t>(i) * 10000000ull;
    d.ItemLists.FileData.push_back(loc);
  }
  return d;
}

// Returns the path of a new file that the caller must remove.
std::string WriteTempSetupFile(int Count) {
  // A writable array, because mkstemp replaces the X characters in place.
  char path[] = "/tmp/cw-setupdata-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("mkstemp");
    std::exit(1);
  }
  // mkstemp is needed only to reserve a unique name; the stream opens the file again by path.
  close(fd);
  TStdioFileStream file(path, TStdioFileStream::TMode::fmCreate);
  WriteSetupData(file, ManyFiles(Count));
  return path;
}

// One complete load, including opening the file. The order is fixed by the file layout: tag,
// install header, then the remaining entries.
void LoadOnce(const std::string& Path, size_t Count) {
  TStdioFileStream file(Path, TStdioFileStream::TMode::fmOpenRead);
  if (!ReadSetupDataTag(file)) throw Exception("bad tag");
  TSetupData data;
  TSetupDataReader reader(file);
  reader.ReadInstallHeader(data);
  reader.ReadRest(data, KeepEntriesFor(BenchOS));
  // A load that dropped entries would look faster than it is, so a wrong count ends the run.
  if (data.ItemLists.Files.size() != Count || data.ItemLists.FileData.size() != Count)
    throw Exception("wrong number of entries read");
}

// Runs in a fresh process (this program started with --load), so that every size starts from
// the same small memory baseline.
int LoadAndReport(const std::string& Path, int Count) {
  // The peak never falls, so this baseline must be read before the first load. Each load frees its
  // data before the next one, so the difference reflects about one load, not the sum of the
  // repeats.
  const long before = PeakRssKB();
  const double s = Seconds([&] { LoadOnce(Path, static_cast<size_t>(Count)); });
  const long after = PeakRssKB();
  // Opened only to report the size, after the second peak reading so that it can't affect it.
  TStdioFileStream file(Path, TStdioFileStream::TMode::fmOpenRead);
  std::printf("  %7d entries  %8.1f ms  %6.0f ns/entry  peak +%6.1f MB (%4.0f bytes/entry)  %.1f MB on file\n",
              Count, s * 1e3, s * 1e9 / Count, (after - before) / 1024.0,
              (after - before) * 1024.0 / Count, file.Size() / 1048576.0);
  return 0;
}

// Writes the file in this process and loads it in a child, so the memory used to build the entries
// doesn't count towards the child's peak.
void MeasureLoad(int Count) {
  const std::string path = WriteTempSetupFile(Count);
  // The child prints to the same stdout; without the flush, text still buffered here could appear
  // after the child's line.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const std::string count = std::to_string(Count);
    // Starts this same binary again. The four arguments match the argc == 4 test in main.
    execl("/proc/self/exe", "setupdata_bench", "--load", path.c_str(), count.c_str(), nullptr);
    std::perror("exec");
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(1);
  }
  int status = 0;
  // The child reads the file, so it must have ended before the file is removed.
  waitpid(child, &status, 0);
  std::remove(path.c_str());
}

// ---- 2. Throughput ----

// Text-like data: words from a small vocabulary and numbers, about 3:1 under zlib.
TBytes TextLikeData(size_t Size) {
  static const char* const words[] = {"setup", "file", "entry", "registry", "value", "directory",
                                      "component", "task", "shortcut", "version", "data", "block"};
  TBytes out;
  // The last word and number may run past Size by at most 15 bytes: 9 letters, a space, 5 digits
  // and a separator make 16.
  out.reserve(Size + 32);
  uint32_t x = 12345;
  char number[16];
  while (out.size() < Size) {
    // A fixed seed and wrapping 32-bit arithmetic produce the same data on every run, which keeps
    // figures comparable.
    x = x * 1103515245u + 12345;
    // Uses the high bits, because the low bits of this kind of generator repeat after short
    // periods.
    const char* w = words[(x >> 16) % 12];
    out.insert(out.end(), w, w + std::strlen(w));
    std::snprintf(number, sizeof(number), " %u%c", (x >> 8) % 100000, (x & 7) ? ' ' : '\n');
    out.insert(out.end(), number, number + std::strlen(number));
  }
  out.resize(Size);
  return out;
}

// The one context object that SourceRead and SinkWrite share: reading advances Pos, writing only
// adds to Written.
struct TMemorySource {
  const TBytes* Data;
  size_t Pos = 0;
  size_t Written = 0;
};

// Copies what is left up to Size, and returns 0 once the data is used up.
size_t SourceRead(void* Buffer, size_t Size, void* Data) {
  auto& s = *static_cast<TMemorySource*>(Data);
  const size_t n = std::min(Size, s.Data->size() - s.Pos);
  std::memcpy(Buffer, s.Data->data() + s.Pos, n);
  s.Pos += n;
  return n;
}

// Discards the bytes but reports them all as accepted, so that decompression continues.
size_t SinkWrite(const void* Buffer, size_t Size, void* Data) {
  static_cast<TMemorySource*>(Data)->Written += Size;
  return Size;
}

// Plain zlib with the buffers InflateStream uses: 64 KB in, 64 KB out, result discarded.
size_t PlainInflateLoop(const TBytes& Stream) {
  // Zeroing gives inflateInit the null allocator pointers that select zlib's defaults, and an
  // empty input that makes the loop load its first piece.
  z_stream z{};
  inflateInit(&z);
  std::vector<uint8_t> out(65536);
  size_t total = 0, pos = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    // inflate can also stop because the output is full; refilling then would skip input not yet
    // consumed.
    if (z.avail_in == 0) {
      const size_t n = std::min<size_t>(65536, Stream.size() - pos);
      z.next_in = const_cast<Bytef*>(Stream.data() + pos);
      z.avail_in = static_cast<uInt>(n);
      pos += n;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    total += out.size() - z.avail_out;
  }
  inflateEnd(&z);
  return total;
}

// Plain zlib fed the block's own 4096-byte chunks one at a time (no CRC check, no copying), into
// one output buffer: the least any reader of this format that loads chunks on demand can do.
void PlainInflateOfChunks(const TBytes& Block, TBytes& Out) {
  z_stream z{};
  inflateInit(&z);
  // Set once, so output runs on from chunk to chunk. Out must have room for all the data, which
  // also lets inflate consume each chunk entirely before next_in is replaced.
  z.next_out = Out.data();
  z.avail_out = static_cast<uInt>(Out.size());
  // Skips the block header: a CRC and two size fields of 4 bytes each.
  size_t pos = 12;
  int result = Z_OK;
  while (result == Z_OK && pos + 4 < Block.size()) {
    // Each chunk follows its own 4-byte CRC. In a 10000-byte block the chunks start at 12, 4112
    // and 8212 and hold 4096, 4096 and 1784 bytes.
    const size_t n = std::min<size_t>(4096, Block.size() - pos - 4);
    z.next_in = const_cast<Bytef*>(Block.data() + pos + 4);
    z.avail_in = static_cast<uInt>(n);
    pos += 4 + n;
    result = inflate(&z, Z_NO_FLUSH);
  }
  inflateEnd(&z);
}

void MeasureThroughput(size_t Size) {
  const TBytes data = TextLikeData(Size);
  const double mb = Size / 1048576.0;

  TMemoryStream block;
  {
    TBlockWriter writer(block, true, 6);
    writer.Write(data.data(), data.size());
    writer.Finish();
  }
  // The worst-case size; compress2 replaces it with the actual length, to which the stream is then
  // cut.
  uLongf bound = compressBound(data.size());
  TBytes stream(bound);
  compress2(stream.data(), &bound, data.data(), data.size(), 6);
  stream.resize(bound);
  std::printf("  %.1f MB of data, %.1f MB compressed (block %.1f MB)\n", mb, stream.size() / 1048576.0,
              block.Data.size() / 1048576.0);

  TBytes whole(data.size());
  const double tUncompress = Seconds([&] {
    // uncompress overwrites n with the length produced, so every repeat needs the full capacity
    // again.
    uLongf n = whole.size();
    uncompress(whole.data(), &n, stream.data(), stream.size());
  });
  if (whole != data) std::printf("  uncompress result differs!\n");

  const double tChunks = Seconds([&] { PlainInflateOfChunks(block.Data, whole); });
  if (whole != data) std::printf("  chunk-fed inflate result differs!\n");

  TBytes piece(65536);
  const double tReaderPieces = Seconds([&] {
    // Every repeat needs a rewound stream and a new reader, because the previous one has read to
    // the end.
    block.Seek(0, TSeekOrigin::soBeginning);
    TBlockReader reader(block);
    for (size_t at = 0; at < data.size(); at += piece.size())
      reader.Read(piece.data(), std::min(piece.size(), data.size() - at));
  });
  const double tReaderWhole = Seconds([&] {
    block.Seek(0, TSeekOrigin::soBeginning);
    TBlockReader reader(block);
    reader.Read(whole.data(), whole.size());
  });
  if (whole != data) std::printf("  block reader result differs!\n");

  const double tPlainLoop = Seconds([&] { PlainInflateLoop(stream); });
  uint32_t adler = 0;
  const double tInflateStream = Seconds([&] {
    // A new source for each repeat, since Pos is at the end after a run.
    TMemorySource source{&stream};
    InflateStream(SourceRead, SinkWrite, &source, adler);
  });
  // 1 is the starting value of Adler-32. The sink keeps no output, so the checksum is what
  // verifies this run.
  if (adler != adler32(1, data.data(), static_cast<uInt>(data.size())))
    std::printf("  InflateStream checksum differs!\n");

  // Prints time, speed and t / reference, where above 1 means slower: 64 MB in 0.2 s is 320 MB/s,
  // and x1.250 against 0.16 s. An empty name continues the row above with a second reference.
  auto row = [&](const char* what, double t, double reference, const char* against) {
    if (*what)
      std::printf("  %-38s %7.1f ms %7.1f MB/s  x%.3f of %s\n", what, t * 1e3, mb / t, t / reference,
                  against);
    else
      std::printf("  %-38s %29s  x%.3f of %s\n", "", "", t / reference, against);
  };
  row("zlib uncompress (one buffer)", tUncompress, tUncompress, "uncompress");
  row("zlib inflate fed the 4096-byte chunks", tChunks, tUncompress, "uncompress");
  row("TBlockReader, 64 KB reads", tReaderPieces, tUncompress, "uncompress");
  row("", tReaderPieces, tChunks, "chunk-fed inflate");
  row("TBlockReader, one read of everything", tReaderWhole, tUncompress, "uncompress");
  row("", tReaderWhole, tChunks, "chunk-fed inflate");
  row("zlib inflate loop, 64 KB buffers", tPlainLoop, tUncompress, "uncompress");
  row("InflateStream (with Adler-32)", tInflateStream, tPlainLoop, "the inflate loop");
}

}  // namespace

int main(int argc, char** argv) {
  // The child mode that MeasureLoad starts; it must return before the normal run, or each child
  // would start children of its own.
  if (argc == 4 && std::strcmp(argv[1], "--load") == 0) return LoadAndReport(argv[2], std::atoi(argv[3]));
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  // Quick runs use 2500, 5000 and 10000 entries and 6710886 bytes, so the last 64 KB read is a
  // short one of 26214 bytes.
  const int scale = quick ? 10 : 1;
  try {
    std::printf("Loading setup data (best of 5; file entries + as many file locations):\n");
    for (int count : {25000, 50000, 100000}) MeasureLoad(count / scale);
    std::printf("\nThroughput (best of 5):\n");
    MeasureThroughput((64u << 20) / scale);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
