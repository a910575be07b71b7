// The zip for Windows players, made from the Windows build as make package-windows makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "e2e_windows/wine_fixture.h"

namespace bldosrt::test {
namespace {

// Runs CPack on the Windows build with a temporary directory as its output, then reads the zip
// back through unzip: first the entry names, then the bytes of the two text files and the start of
// each program. The listing is split into lines and sorted, so the names compare as one exact
// list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(WindowsPackage, HoldsTheThreeProgramsBlBatAndTheReadmeInAFolderOfTheVersion) {
  ASSERT_FALSE(WindowsBuild().empty()) << "BLDOSRT_WINDOWS_BUILD names no Windows build: make test-windows sets it";
  const TempDir out;
  ASSERT_EQ(RunProgram({BLDOSRT_CPACK, "-G", "ZIP", "--config", WindowsBuild() + "/CPackConfig.cmake", "-B", out.Path()})
                .exit_code,
            0);
  const std::string folder = "bldosrt-" BLDOSRT_VERSION "-win64";
  const std::string zip = out / (folder + ".zip");
  std::vector<std::string> names = Lines(RunProgram({"unzip", "-Z1", zip}).output);
  // The expected list is in byte order: capitals before small letters, and "-" (0x2D) before "."
  // (0x2E), so bldosrt.exe comes last. An extra entry fails as a missing one does.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{folder + "/BL.BAT", folder + "/README.txt", folder + "/bldosrt-lookup.exe",
                                             folder + "/bldosrt-pack.exe", folder + "/bldosrt-texture-list.exe",
                                             folder + "/bldosrt.exe"}));
  // The batch and the readme as they are in dist/windows/, every line ended by CR LF.
  for (const char* name : {"BL.BAT", "README.txt"}) {
    const std::string packed = RunProgram({"unzip", "-p", zip, folder + "/" + name}).output;
    EXPECT_EQ(packed, ReadText(std::string(BLDOSRT_SOURCE_DIR) + "/dist/windows/" + name)) << name;
    std::size_t lone_line_feeds = 0;
    for (std::size_t at = packed.find('\n'); at != std::string::npos; at = packed.find('\n', at + 1)) {
      // Adds 1 for a line feed without a carriage return before it: "a\r\nb\n" gives 1. Testing
      // for position 0 first keeps the index from going below the text.
      lone_line_feeds += at == 0 || packed[at - 1] != '\r';
    }
    EXPECT_EQ(lone_line_feeds, 0u) << name;
    // The count above is also 0 for empty text or an unended last line; this catches both.
    EXPECT_TRUE(packed.ends_with("\r\n")) << name;
  }
  // The programs are Windows programs.
  for (const char* program : {"bldosrt.exe", "bldosrt-texture-list.exe", "bldosrt-lookup.exe", "bldosrt-pack.exe"}) {
    EXPECT_EQ(RunProgram({"unzip", "-p", zip, folder + "/" + program}).output.substr(0, 2), "MZ") << program;
  }
}

}  // namespace
}  // namespace bldosrt::test
