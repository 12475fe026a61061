// The uninstall data file as the uninstaller reads it and as a later installation appends to
// it. Reading bad data must end in the runtime's own exception; a file that reads and belongs to
// the product must, after an append, read back as its old records followed by the new ones.
#include <cstdlib>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "install/UninstallLogFile.h"

namespace {

using cw::fuzz::TBytes;

const char* const Ident = "FuzzProduct";

std::vector<cw::TUndoRecord> SampleRecords(size_t Count, size_t DataSize) {
  std::vector<cw::TUndoRecord> Records;
  for (size_t I = 0; I < Count; ++I)
    Records.push_back({static_cast<uint16_t>(0x10 + I), static_cast<int32_t>(I),
                       TBytes(DataSize + I, static_cast<uint8_t>('a' + I % 26))});
  return Records;
}

TBytes Written(const std::vector<cw::TUndoRecord>& Records) {
  cw::TMemoryStream File;
  cw::WriteUninstallData(File, "seed", false, false, {Ident, "Fuzz", 1, 0}, Records);
  return File.Data;
}

const std::vector<TBytes>& Seeds() {
  static const std::vector<TBytes> seeds = {Written({}), Written(SampleRecords(3, 20)),
                                            Written(SampleRecords(2, 5000))};
  return seeds;
}

bool SameRecords(const std::vector<cw::TUndoRecord>& A, const std::vector<cw::TUndoRecord>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I].Typ != B[I].Typ || A[I].ExtraData != B[I].ExtraData || A[I].Data != B[I].Data) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TBytes Input(Data, Data + Size);
  std::vector<cw::TUndoRecord> Old;
  try {
    cw::TMemoryStream File(Input);
    Old = cw::ReadUninstallData(File, "fuzz").Records;
  } catch (const cw::Exception&) {
    return 0;
  }
  cw::TMemoryStream File(Input);
  if (!cw::UninstallDataBelongsTo(File, Ident)) return 0;
  const std::vector<cw::TUndoRecord> Added = SampleRecords(2, 3000);
  try {
    cw::WriteUninstallData(File, "fuzz", true, true, {Ident, "Fuzz again", 1, 0}, Added);
  } catch (const cw::Exception&) {
    return 0;  // for example a record count that cannot grow
  }
  std::vector<cw::TUndoRecord> Expected = Old;
  Expected.insert(Expected.end(), Added.begin(), Added.end());
  cw::TMemoryStream Appended(File.Data);
  if (!SameRecords(cw::ReadUninstallData(Appended, "fuzz").Records, Expected)) std::abort();
  return 0;
}
