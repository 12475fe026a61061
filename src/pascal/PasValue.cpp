/*
 * Changes array lengths so that values sharing the old elements keep them, with a null reference
 * for length 0.
 */
#include "pascal/PasValue.h"

namespace cw {

void PasSetArrayLength(TPasArrayRef& Array, size_t Length) {
  if (Length == 0) {
    Array.reset();
    return;
  }
  if (!Array)
    Array = std::make_shared<TPasArray>();
  else if (Array.use_count() > 1)
    Array = std::make_shared<TPasArray>(*Array);
  Array->Items.resize(Length);
}

}  // namespace cw
