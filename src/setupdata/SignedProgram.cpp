/*
 * Reads the start of a program file and reports whether the security directory found there marks
 * it as signed.
 */
#include "setupdata/SignedProgram.h"

#include <algorithm>

#include "setupdata/SecurityDirectory.h"

namespace cw {

std::vector<uint8_t> ReadImageHead(TStream& File) {
  // ReadBuffer is asked for no more than a smaller file holds.
  std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(File.Size(), ImageHeadSize)));
  // The caller may have left the stream anywhere; its position is not restored afterwards.
  File.Seek(0, TSeekOrigin::soBeginning);
  File.ReadBuffer(head.data(), head.size());
  return head;
}

bool ProgramIsSigned(TStream& File) {
  const std::vector<uint8_t> head = ReadImageHead(File);
  TSecurityDirectory directory;
  return ReadSecurityDirectory(head.data(), head.size(), directory) && directory.Signed();
}

}  // namespace cw
