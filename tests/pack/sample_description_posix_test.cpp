// The description of the demo sample: its package as make_sample writes it, the run-time's file
// of it, that file packed again, and the run-time's file of that.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pack/description_file_fixture.h"
#include "pack/description_source.h"
#include "support/run_program.h"

namespace bldosrt {
namespace {

TEST(SampleDescriptionTest, TheSamplesDescriptionFilePackedAgainIsTheSameFile) {
  test::RunTimeDescription run_time;
  const std::string sample = run_time.Directory() + "/sample";
  const std::string make_sample =
      (std::filesystem::path(BLDOSRT_BINARY).parent_path() / "make_sample").string();
  ASSERT_EQ(test::RunProgram({make_sample, sample}).exit_code, 0);
  const std::string original = run_time.FromPackage(sample + "/castle.blx");
  ASSERT_NE(original.find("Description             : A small keep with a moat"), std::string::npos) << original;
  const DescriptionSource source = ReadDescriptionSource(original, "castle.TXT");
  EXPECT_TRUE(source.unknown_labels.empty());
  EXPECT_EQ(run_time.FromSource(source), original);
}

}  // namespace
}  // namespace bldosrt
