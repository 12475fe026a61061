#pragma once
// The declaration texts the script host registers with the interpreter: its 128 support and
// script dialog page functions, by family, exactly as the host's tables write them (before the
// host upper-cases them and removes "CONST").
#include <string>
#include <vector>

namespace cw::pastest {

struct TSupportFamily {
  const char* Name;
  std::vector<const char*> Declarations;
};

const std::vector<TSupportFamily>& SupportFamilies();

}  // namespace cw::pastest
