/*
 * Skips the program name and the blanks after it, returning a pointer into CmdLine itself.
 */
#include "common/CmdLineTail.h"

namespace cw {

const char* CmdTailStart(const char* CmdLine) {
  const char* p = CmdLine;
  bool quoted = false;
  while (*p && (quoted || *p != ' ')) {
    if (*p == '"') quoted = !quoted;
    ++p;
  }
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  return p;
}

}  // namespace cw
