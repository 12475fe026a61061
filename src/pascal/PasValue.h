#pragma once
// Run-time values. Every variable, parameter and temporary is a TPasValue slot; which member is
// used follows from the statically known type: ordinal values (integers, Char as its code,
// Boolean as 0 or 1) in I, strings in S, dynamic arrays in A.
//
// Arrays have reference semantics like Delphi's dynamic arrays: assignment shares the elements,
// and changing the length first makes a private copy when the elements are shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cw {

struct TPasArray;
using TPasArrayRef = std::shared_ptr<TPasArray>;

struct TPasValue {
  int64_t I = 0;
  std::string S;
  TPasArrayRef A;

  void Clear() {
    I = 0;
    S.clear();
    A.reset();
  }
};

struct TPasArray {
  std::vector<TPasValue> Items;
};

// Limits that keep a runaway script from exhausting memory.
constexpr size_t kPasMaxStringLength = size_t(1) << 27;
constexpr size_t kPasMaxArrayLength = size_t(1) << 22;

// Number of elements of an array value (0 for an unassigned array).
inline size_t PasArrayLength(const TPasArrayRef& A) { return A ? A->Items.size() : 0; }

// Sets the length of Array, first copying the elements when another value shares them.
void PasSetArrayLength(TPasArrayRef& Array, size_t Length);

}  // namespace cw
