// The project installed as any Linux program: `cmake --install` into a prefix of its own, the
// installed bl playing the sample with the installed run-time and texture-list maker, the man
// pages as `man` shows them; and the Debian package that `make package` builds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "sample_run.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

const std::string kBuildDir = BLDOSRT_BUILD_DIR;

constexpr const char* kInstalledFiles =
    "bin/\n"
    "bin/bl\n"
    "bin/bldosrt\n"
    "bin/bldosrt-lookup\n"
    "bin/bldosrt-pack\n"
    "bin/bldosrt-texture-list\n"
    "share/\n"
    "share/bash-completion/\n"
    "share/bash-completion/completions/\n"
    "share/bash-completion/completions/bl\n"
    "share/bash-completion/completions/bldosrt\n"
    "share/doc/\n"
    "share/doc/bldosrt/\n"
    "share/doc/bldosrt/BL.BAT\n"
    "share/doc/bldosrt/README.md\n"
    "share/doc/bldosrt/copyright\n"
    "share/man/\n"
    "share/man/man1/\n"
    "share/man/man1/bl.1\n"
    "share/man/man1/bldosrt-pack.1\n"
    "share/man/man1/bldosrt-texture-list.1\n"
    "share/man/man1/bldosrt.1\n";

// What an installation made under umask 077 holds, with each entry's permission bits.
constexpr const char* kInstalledModes =
    "0755 bin/\n"
    "0755 bin/bl\n"
    "0755 bin/bldosrt\n"
    "0755 bin/bldosrt-lookup\n"
    "0755 bin/bldosrt-pack\n"
    "0755 bin/bldosrt-texture-list\n"
    "0755 share/\n"
    "0755 share/bash-completion/\n"
    "0755 share/bash-completion/completions/\n"
    "0644 share/bash-completion/completions/bl\n"
    "0644 share/bash-completion/completions/bldosrt\n"
    "0755 share/doc/\n"
    "0755 share/doc/bldosrt/\n"
    "0644 share/doc/bldosrt/BL.BAT\n"
    "0644 share/doc/bldosrt/README.md\n"
    "0644 share/doc/bldosrt/copyright\n"
    "0755 share/man/\n"
    "0755 share/man/man1/\n"
    "0644 share/man/man1/bl.1\n"
    "0644 share/man/man1/bldosrt-pack.1\n"
    "0644 share/man/man1/bldosrt-texture-list.1\n"
    "0644 share/man/man1/bldosrt.1\n";

// Each entry below the directory with its permission bits, one per line in name order.
std::string TreeWithModes(const std::string& root) {
  std::map<std::string, std::string> modes;  // by name
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto bits = static_cast<unsigned>(entry.symlink_status().permissions()) & 07777u;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", bits);
    modes[std::filesystem::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : "")] = mode;
  }
  std::string listing;
  for (const auto& [name, mode] : modes) listing += mode + " " + name + "\n";
  return listing;
}

// The command run by the shell under umask 077, as an installer with a strict umask runs it.
ProgramResult UnderStrictUmask(const std::vector<std::string>& command) {
  std::vector<std::string> shell = {"/bin/sh", "-c", "umask 077 && exec \"$@\"", "sh"};
  shell.insert(shell.end(), command.begin(), command.end());
  return RunProgram(shell);
}

// A man page as `man` shows it from the pages below `man_directory`, and groff's warnings on it.
struct ManPage {
  int exit_code = -1;
  std::string shown;
  std::string warnings;
};

ManPage ShowManPage(const std::string& man_directory, const std::string& name) {
  ManPage page;
  const ProgramResult shown =
      RunProgram({"/usr/bin/env", "MANPATH=" + man_directory, "MANWIDTH=80", "man", "-P", "cat", name});
  page.exit_code = shown.exit_code;
  page.shown = shown.output;
  page.warnings = RunProgram({"/bin/sh", "-c", "groff -man -ww -z \"$0\" 2>&1", man_directory + "/man1/" + name + ".1"})
                      .output;
  return page;
}

void ExpectManPages(const std::string& man_directory) {
  const struct {
    const char* name;
    const char* title;
  } pages[] = {
      {"bl", "bl - play Brimlock levels for Quake"},
      {"bldosrt", "bldosrt - the run-time of the Brimlock level editor for Quake"},
      {"bldosrt-texture-list", "bldosrt-texture-list - make the texture list of the Brimlock run-time"},
      {"bldosrt-pack", "bldosrt-pack - make a Brimlock level package from a mapper's files"},
  };
  for (const auto& expected : pages) {
    const ManPage page = ShowManPage(man_directory, expected.name);
    EXPECT_EQ(page.exit_code, 0) << expected.name;
    EXPECT_NE(page.shown.find(expected.title), std::string::npos) << page.shown;
    EXPECT_NE(page.shown.find(std::string("bldosrt ") + BLDOSRT_VERSION), std::string::npos) << page.shown;
    EXPECT_EQ(page.warnings, "") << expected.name;
  }
}

TEST(Install, TheInstalledBlPlaysTheSampleAndItsManPagesShow) {
  TempDir dir;
  const std::string prefix = dir / "prefix";
  ASSERT_EQ(RunProgram({BLDOSRT_CMAKE, "--install", kBuildDir, "--prefix", prefix}).exit_code, 0);
  EXPECT_EQ(ListTree(prefix), kInstalledFiles);
  for (const char* program : {"bl", "bldosrt", "bldosrt-lookup", "bldosrt-pack", "bldosrt-texture-list"}) {
    EXPECT_EQ(access((prefix + "/bin/" + program).c_str(), X_OK), 0) << program;
  }
  EXPECT_EQ(ReadFile(prefix + "/share/doc/bldosrt/BL.BAT"), ReadFile(std::string(BLDOSRT_SOURCE_DIR) + "/dist/BL.BAT"));
  EXPECT_EQ(ReadFile(prefix + "/share/doc/bldosrt/README.md"), ReadFile(std::string(BLDOSRT_SOURCE_DIR) + "/README.md"));
  ExpectManPages(prefix + "/share/man");

  // The help names the example BL.BAT where it was installed.
  const ProgramResult help = RunProgram({prefix + "/bin/bl", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("(an example: " + prefix + "/bin/../share/doc/bldosrt/BL.BAT)"), std::string::npos)
      << help.output;

  // The sample without its texture list: the installed bl makes it with the installed maker, runs
  // the installed run-time beside it, and the stand-ins then say what they would do.
  const std::string sample = dir / "sample";
  ASSERT_EQ(RunProgram({MakeSampleBinary(), sample}).exit_code, 0);
  std::filesystem::remove(sample + "/BLDOSRT.TEX");
  TerminalRun program(sample, prefix + "/bin/bl");
  program.Start({"castle"}, {"--unset=BLDOSRT", "--unset=QUAKE_ENGINE"});
  ASSERT_NO_FATAL_FAILURE(PlayThroughSample(program));
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");
  const std::string shown = program.Session().CaptureText(true);
  EXPECT_NE(shown.find("bl: made BLDOSRT.TEX: 4 textures from 1 map in "), std::string::npos) << shown;
  EXPECT_TRUE(PathExists(sample + "/BLDOSRT.TEX"));
  EXPECT_NE(shown.find(kSampleStandIns), std::string::npos) << shown;
}

// The package that `make package` builds: its name, version, the libraries it needs, the
// installed files for /usr, and programs that run from it.
TEST(DebianPackage, HoldsTheInstalledFilesAndNamesTheLibrariesItNeeds) {
  if (access("/usr/bin/dpkg-deb", X_OK) != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  TempDir dir;
  const ProgramResult built = RunProgram({BLDOSRT_CPACK, "-G", "DEB", "--config", kBuildDir + "/CPackConfig.cmake", "-B",
                                          dir.Path()});
  ASSERT_EQ(built.exit_code, 0) << built.output;
  std::string deb;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty()) << ListTree(dir.Path());
  EXPECT_EQ(std::filesystem::path(deb).filename().string().rfind(std::string("bldosrt_") + BLDOSRT_VERSION + "_", 0), 0u)
      << deb;

  auto field = [&](const char* name) { return RunProgram({"dpkg-deb", "--field", deb, name}).output; };
  EXPECT_EQ(field("Package"), "bldosrt\n");
  EXPECT_EQ(field("Version"), std::string(BLDOSRT_VERSION) + "\n");
  EXPECT_EQ(field("Section"), "games\n");
  EXPECT_NE(field("Depends").find("libncursesw6"), std::string::npos) << field("Depends");
  EXPECT_EQ(field("Description").rfind("run-time of the Brimlock level editor for Quake\n bldosrt plays", 0), 0u)
      << field("Description");

  const std::string root = dir / "root";
  ASSERT_EQ(RunProgram({"dpkg-deb", "--extract", deb, root}).exit_code, 0);
  EXPECT_EQ(ListTree(root + "/usr"), kInstalledFiles);
  // Debian's policy: the package's copyright and licence, as a machine-readable copyright file.
  const std::string copyright = ReadText(root + "/usr/share/doc/bldosrt/copyright");
  EXPECT_EQ(copyright, ReadText(std::string(BLDOSRT_SOURCE_DIR) + "/dist/copyright"));
  EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: "), std::string::npos) << copyright;
  ExpectManPages(root + "/usr/share/man");
  EXPECT_EQ(RunProgram({root + "/usr/bin/bl", "--help"}).exit_code, 0);
  const ProgramResult version = RunProgram({root + "/usr/bin/bldosrt", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, std::string("bldosrt ") + BLDOSRT_VERSION + "\n");
}

// A clone on a machine without GoogleTest configures for make package and make install: the
// tests are left out, the programs and the package are not.
TEST(DebianPackage, ConfiguresWithoutGoogleTest) {
  TempDir dir;
  const ProgramResult configured =
      RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", BLDOSRT_CMAKE, "-S", BLDOSRT_SOURCE_DIR, "-B",
                  dir / "build", "-G", "Ninja", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
  ASSERT_EQ(configured.exit_code, 0) << configured.output;
  EXPECT_NE(configured.output.find("GoogleTest not found: the tests are left out"), std::string::npos)
      << configured.output;
  EXPECT_TRUE(PathExists(dir / "build/CPackConfig.cmake"));
  // Every target of the build, one "NAME: RULE" a line.
  const ProgramResult targets = RunProgram({"ninja", "-C", dir / "build", "-t", "targets", "all"});
  ASSERT_EQ(targets.exit_code, 0);
  for (const char* target : {"bldosrt:", "bldosrt-texture-list:", "bldosrt-lookup:", "make_sample:", "package:",
                             "install:"}) {
    EXPECT_NE(("\n" + targets.output).find(std::string("\n") + target), std::string::npos) << target << " in\n"
                                                                                          << targets.output;
  }
  EXPECT_EQ(targets.output.find("\nbldosrt_tests:"), std::string::npos) << targets.output;
}

// Installed under umask 077, every user can still read the documentation and run the programs.
TEST(Install, DirectoriesAre0755AndFiles0644WhateverTheUmask) {
  TempDir dir;
  const std::string prefix = dir / "prefix";
  ASSERT_EQ(UnderStrictUmask({BLDOSRT_CMAKE, "--install", kBuildDir, "--prefix", prefix}).exit_code, 0);
  EXPECT_EQ(TreeWithModes(prefix), kInstalledModes);
}

TEST(DebianPackage, BuiltUnderAStrictUmaskHoldsDirectories0755AndFiles0644) {
  if (access("/usr/bin/dpkg-deb", X_OK) != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  TempDir dir;
  const ProgramResult built =
      UnderStrictUmask({BLDOSRT_CPACK, "-G", "DEB", "--config", kBuildDir + "/CPackConfig.cmake", "-B", dir.Path()});
  ASSERT_EQ(built.exit_code, 0) << built.output;
  std::string deb;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty());
  // The package's own listing: mode and name of each member.
  const ProgramResult listed = RunProgram({"/bin/sh", "-c", "dpkg-deb --contents \"$0\" | awk '{print $1, $6}'", deb});
  ASSERT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.output,
            "drwxr-xr-x ./usr/\n"
            "drwxr-xr-x ./usr/bin/\n"
            "-rwxr-xr-x ./usr/bin/bl\n"
            "-rwxr-xr-x ./usr/bin/bldosrt\n"
            "-rwxr-xr-x ./usr/bin/bldosrt-lookup\n"
            "-rwxr-xr-x ./usr/bin/bldosrt-pack\n"
            "-rwxr-xr-x ./usr/bin/bldosrt-texture-list\n"
            "drwxr-xr-x ./usr/share/\n"
            "drwxr-xr-x ./usr/share/bash-completion/\n"
            "drwxr-xr-x ./usr/share/bash-completion/completions/\n"
            "-rw-r--r-- ./usr/share/bash-completion/completions/bl\n"
            "-rw-r--r-- ./usr/share/bash-completion/completions/bldosrt\n"
            "drwxr-xr-x ./usr/share/doc/\n"
            "drwxr-xr-x ./usr/share/doc/bldosrt/\n"
            "-rw-r--r-- ./usr/share/doc/bldosrt/BL.BAT\n"
            "-rw-r--r-- ./usr/share/doc/bldosrt/README.md\n"
            "-rw-r--r-- ./usr/share/doc/bldosrt/copyright\n"
            "drwxr-xr-x ./usr/share/man/\n"
            "drwxr-xr-x ./usr/share/man/man1/\n"
            "-rw-r--r-- ./usr/share/man/man1/bl.1\n"
            "-rw-r--r-- ./usr/share/man/man1/bldosrt-pack.1\n"
            "-rw-r--r-- ./usr/share/man/man1/bldosrt-texture-list.1\n"
            "-rw-r--r-- ./usr/share/man/man1/bldosrt.1\n");
}

}  // namespace
}  // namespace bldosrt::test
