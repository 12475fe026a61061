#pragma once
// Shared by the fuzz targets: wrapping fuzz bytes into well-formed blocks (so that mutations
// reach the record and message parsers instead of stopping at a CRC check), and writing valid
// seed inputs into an empty corpus directory at start-up.
//
// Input format of every target: the first byte selects the mode.
//   even: the remaining bytes are the file exactly as it would be on disk;
//   odd:  the remaining bytes are block contents, wrapped into blocks with correct CRCs
//         (bit 1 of the mode byte: compress them).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "setupdata/Crc32.h"

namespace cw::fuzz {

using TBytes = std::vector<uint8_t>;

inline void AppendLE32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint32_t LE32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A block holding Contents, stored or as a zlib stream, with every CRC correct.
inline TBytes MakeBlock(const TBytes& Contents, bool Compress) {
  TBytes area = Contents;
  if (Compress) {
    uLongf size = compressBound(Contents.size());
    area.resize(size);
    compress2(area.data(), &size, Contents.data(), Contents.size(), 6);
    area.resize(size);
  }
  TBytes sizes;
  AppendLE32(sizes, Compress ? static_cast<uint32_t>(area.size()) : 0xFFFFFFFFu);
  AppendLE32(sizes, Compress ? 0 : static_cast<uint32_t>(area.size()));
  TBytes block;
  AppendLE32(block, CRC32Of(sizes.data(), sizes.size()));
  block.insert(block.end(), sizes.begin(), sizes.end());
  for (size_t at = 0; at < area.size(); at += 4096) {
    const size_t n = std::min<size_t>(4096, area.size() - at);
    AppendLE32(block, CRC32Of(area.data() + at, n));
    block.insert(block.end(), area.begin() + at, area.begin() + at + n);
  }
  return block;
}

// The contents of the stored block starting at Pos; Pos moves past it.
inline TBytes StoredBlockContents(const TBytes& File, size_t& Pos) {
  const size_t size = LE32At(File.data() + Pos + 8);
  Pos += 12;
  TBytes contents;
  while (contents.size() < size) {
    const size_t n = std::min<size_t>(4096, size - contents.size());
    contents.insert(contents.end(), File.begin() + Pos + 4, File.begin() + Pos + 4 + n);
    Pos += 4 + n;
  }
  return contents;
}

inline bool IsEmptyDirectory(const std::string& Path) {
  std::error_code ec;
  return std::filesystem::is_directory(Path, ec) && std::filesystem::is_empty(Path, ec);
}

// Writes the seeds into the first corpus directory named on the command line, when it is empty.
inline void SeedEmptyCorpus(int* argc, char*** argv, const std::vector<TBytes>& (*MakeSeeds)()) {
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.empty() || arg[0] == '-') continue;
    if (!IsEmptyDirectory(arg)) return;
    int n = 0;
    for (const TBytes& seed : MakeSeeds()) {
      const std::string name = arg + "/seed-" + std::to_string(n++);
      if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
      }
    }
    return;
  }
}

}  // namespace cw::fuzz
