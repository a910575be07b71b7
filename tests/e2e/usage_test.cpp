// bldosrt --help and --version: a short text on standard output, exit code 0, and no file
// touched; any other command line is package names.
#include <gtest/gtest.h>

#include "driver/usage.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

// Every file of a directory tree with its content.
std::string TreeWithContents(const std::string& root) {
  // The list of names comes before the contents, so a new empty directory changes the result just
  // as an edited file does.
  std::string all = ListTree(root);
  std::size_t start = 0;
  std::string contents;
  while (start < all.size()) {
    // Each name must end in a newline: with end at npos, end + 1 would wrap to 0 and the walk
    // would start again.
    const std::size_t end = all.find('\n', start);
    const std::string name = all.substr(start, end - start);
    if (name.back() != '/') contents += name + ":" + ReadText(root + "/" + name) + "\n";
    start = end + 1;
  }
  return all + contents;
}

TEST(Usage, HelpAndVersionPrintTheirTextAndTouchNoFile) {
  TempDir dir;
  WriteFile(dir / "BL.BAT", "@echo off\r\nset QUAKE=nowhere\r\nset TOOLDIR=nowhere\r\n");
  WriteFile(dir / "BLDOSRT~.BAT", "@echo off\r\n");
  // A package file named --help lies ready, so taking the option for a package name would find
  // something to open.
  WriteFile(dir / "--help.blx", "not a package");
  const std::string before = TreeWithContents(dir.Path());
  ScopedChdir chdir(dir.Path());

  const ProgramResult help = RunProgram({BLDOSRT_BINARY, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part : {"Usage: bldosrt NAME...\n", "Every argument is a package name.", "normally run through bl",
                           "  bl castle\n", "--version"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part << " in:\n" << help.output;
  }
  const ProgramResult version = RunProgram({BLDOSRT_BINARY, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, std::string("bldosrt ") + BLDOSRT_VERSION + "\n");
  EXPECT_EQ(TreeWithContents(dir.Path()), before);
}

TEST(Usage, OnlyALoneHelpOrVersionIsAskedFor) {
  EXPECT_TRUE(InformationRequested({"--help"}));
  EXPECT_TRUE(InformationRequested({"--version"}));
  // Near misses are no request: an empty command line, an option beside a name, capitals, the
  // short form, a trailing equals sign.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {}, {"castle"}, {"--help", "castle"}, {"castle", "--version"}, {"--HELP"}, {"-h"}, {"--help="}}) {
    // The empty list has no arguments[0] to print, hence the check before it.
    EXPECT_FALSE(InformationRequested(arguments)) << (arguments.empty() ? "(none)" : arguments[0]);
  }
}

}  // namespace
}  // namespace bldosrt::test
