// The messages data as the loader reads it. Any bad input must end in one of the runtime's own
// exceptions, and a rejected load leaves the table empty.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "setupdata/Messages.h"

namespace {

using cw::fuzz::TBytes;

// Count has to be at least 2, because index 1 is blanked after the loop, and no larger than the
// number of entries in SetupMessageNames.
std::vector<std::string> SampleTexts(int Count) {
  std::vector<std::string> texts;
  for (int i = 0; i < Count; ++i) texts.push_back(std::string(cw::SetupMessageNames[i]) + ": %1 and %2 100%%");
  texts[1] = "";
  return texts;
}

std::vector<cw::TMessageLanguage> SampleLanguages() {
  cw::TMessageLanguage en{"en", "English", 0x0409, SampleTexts(cw::SetupMessageCount), {{"Hello", "Hi %1"}}, "terms", "", ""};
  cw::TMessageLanguage de{"de", "Deutsch", 0x0407, SampleTexts(cw::SetupMessageCount), {}, "", "vorher", "nachher"};
  return {en, de};
}

const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  const std::vector<cw::TMessageLanguage> languages = SampleLanguages();
  for (bool compress : {true, false}) {
    cw::TMemoryStream file;
    file.Data.push_back(0);  // mode byte: the file as it is
    // Steps past the mode byte just pushed; a block written from position 0 would overwrite it.
    file.Seek(1, cw::TSeekOrigin::soBeginning);
    cw::WriteMessagesBlock(file, languages, compress);
    seeds.push_back(file.Data);
  }
  // Mode 1 has bit 1 clear, so these seeds hold bare contents that FileFromInput later wraps in a
  // stored block.
  for (const TBytes& data : {cw::BuildMessagesData(languages), cw::BuildLegacyMessagesData(SampleTexts(cw::LegacyMessageCount))}) {
    TBytes wrapped{1};
    wrapped.insert(wrapped.end(), data.begin(), data.end());
    seeds.push_back(wrapped);
  }
  return seeds;
}

// The 364 bytes between the two offsets hold 16-bit lengths, room for 182 of them.
constexpr size_t LengthsAt = 88, TextsAt = 452;

// Wrapped mode repairs the size complement and the CRCs, so that mutations of the lengths,
// sizes and texts reach the parser.
void Reseal(TBytes& D) {
  auto put = [&D](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) D[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // In the tagged layout one CRC covers everything from byte 80 on; the size test also keeps both
  // writes in bounds.
  if (D.size() >= 80 && std::memcmp(D.data(), cw::MessagesDataTag, 64) == 0) {
    put(72, ~cw::fuzz::LE32At(D.data() + 68));
    put(76, cw::CRC32Of(D.data() + 80, D.size() - 80));
    return;
  }
  if (D.size() < TextsAt) return;
  put(72, ~cw::fuzz::LE32At(D.data() + 68));
  put(80, cw::CRC32Of(D.data() + LengthsAt, TextsAt - LengthsAt));
  // The value at 76 shifts the start of the texts: 16 puts the first one at 468. A negative value
  // gives no usable start, so the CRC at 84 stays as it came.
  const int32_t reserved = static_cast<int32_t>(cw::fuzz::LE32At(D.data() + 76));
  if (reserved < 0) return;
  size_t pos = TextsAt + static_cast<size_t>(reserved);
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < cw::LegacyMessageCount && pos < D.size(); ++i) {
    const int16_t length = static_cast<int16_t>(D[LengthsAt + 2 * i] | D[LengthsAt + 2 * i + 1] << 8);
    // Stopping here also keeps a negative length from becoming a huge size_t below.
    if (length <= 0) break;
    // A length past the end is cut: 300 with 10 bytes left adds 10, and the loop then ends.
    const size_t n = std::min<size_t>(static_cast<size_t>(length), D.size() - pos);
    crc = cw::CRC32Continue(crc, D.data() + pos, n);
    pos += n;
  }
  put(84, ~crc);
}

// Size must be at least 1. Mode 1 gives a stored block, mode 3 a compressed one.
TBytes FileFromInput(const uint8_t* Data, size_t Size) {
  const uint8_t mode = Data[0];
  TBytes contents(Data + 1, Data + Size);
  if ((mode & 1) == 0) return contents;
  Reseal(contents);
  return cw::fuzz::MakeBlock(contents, (mode & 2) != 0);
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
    cw::LoadMessageTable(file, 0);
    (void)cw::FormatMsg(cw::msgAboutSetupMessage, {"a", "b", "c"});
  } catch (const cw::Exception&) {
    if (!cw::MessageTable.RawData.empty() || !cw::MessageTable[cw::msgYesRadio].empty())
      std::abort();  // a rejected load must leave the table empty
  }
  // The table outlives the call, so it is emptied before the next input.
  cw::FreeMessageTable();
  return 0;
}
