// The committed authoring reference and schema are the ones the tables generate, and they leave
// nothing out.
#include <gtest/gtest.h>

#include <filesystem>

#include "CwbuildTestSupport.h"
#include "cwbuild/Description.h"
#include "cwbuild/FlagMeanings.h"
#include "cwbuild/Reference.h"
#include "cwbuild/Schema.h"

namespace cw::test {
namespace {

TEST(Reference, TheCommittedReferenceIsTheGeneratedOne) {
  // Starts from this source file's path as the compiler was given it and climbs three folders to
  // the root, so the test needs the source tree at run time.
  const auto committed = std::filesystem::path(__FILE__).parent_path() / "../../../docs/reference.md";
  EXPECT_TRUE(ReadFileText(committed) == AuthoringReference())
      << "docs/reference.md is stale: run build/native/cwbuild --reference > docs/reference.md";
}

TEST(Reference, TheCommittedSchemaIsTheGeneratedOne) {
  const auto committed = std::filesystem::path(__FILE__).parent_path() / "../../../docs/description.schema.json";
  // Compares whole texts byte for byte; EXPECT_TRUE prints only the hint, not both documents.
  EXPECT_TRUE(ReadFileText(committed) == DescriptionSchema())
      << "docs/description.schema.json is stale: run build/native/cwbuild --schema > docs/description.schema.json";
}

// Visits the named flag bits in the fixed fields of each record; bits whose name is null are
// skipped.
TEST(Reference, EveryFlagHasAMeaning) {
  for (const TDescriptionRecord& r : DescriptionRecords())
    for (const TFixedField& f : r.Layout->Fixed)
      for (uint32_t b = 0; b < f.FlagCount; ++b)
        if (f.FlagNames[b]) {
          EXPECT_NE(FlagMeaning(f.FlagNames[b]), "") << f.FlagNames[b];
        }
}

}  // namespace
}  // namespace cw::test
