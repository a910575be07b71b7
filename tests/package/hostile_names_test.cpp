// Names taken from a package to form file names (a file definition's name, a map's name, a BSP's
// name) may be made to hurt. Whole runs on a table of them: nothing outside the working directory
// changes, and no map name that could do more than name a map reaches the exit line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/io_error.h"
#include "support/bsp_builder.h"
#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/run_fixture.h"

namespace bldosrt::test {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;

// Every entry below the directory but the working directory and the exit batch (which the run
// changes by design), with what identifies its content: a link's target, a file's bytes.
std::map<std::string, std::string> Outside(const std::string& root) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = std::filesystem::relative(it->path(), root).generic_string();
    if (name == "quake/BrlkExec" || name.starts_with("quake/BrlkExec/") || name == "BLDOSRT~.BAT") {
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) {
      entries[name] = "link to " + std::filesystem::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[name] = "directory";
    } else {
      std::ifstream file(it->path(), std::ios::binary);
      std::ostringstream content;
      content << file.rdbuf();
      entries[name] = content.str();
    }
  }
  return entries;
}

struct HostileName {
  const char* what;
  std::string file_name;  // the name of a file definition
  std::string map_name;   // the name of a map and of a BSP entry (8 characters at most)
};

std::vector<HostileName> HostileNames(const std::string& root, const std::string& work) {
  // A name that WorkPath cuts to 255 characters right behind a "..": the cut name ends in the
  // working directory's own "sub\..".
  const std::size_t room = 255 - (work.size() + 1);
  const std::string cut_to_dots = "sub/" + std::string(room - 4 - 3, 'a') + "/....txt";
  return {
      {"absolute", root + "/outside/hurt.txt", "/tmp/x"},
      {"leading backslash", "\\outside\\hurt.txt", "\\x"},
      {"drive letter and root", "C:\\outside\\hurt.txt", "C:\\x"},
      {"drive letter alone", "C:hurt.txt", "C:x"},
      {"dot dot slash", "../hurt.txt", "../x"},
      {"dot dot backslash", "..\\hurt.txt", "..\\x"},
      {"dot dot twice", "../../outside/hurt.txt", "../../x"},
      {"dot dot behind a directory", "maps/../../hurt.txt", "a/../.."},
      {"dot dot alone", "..", ".."},
      {"dot dot at the end", "maps/..", "maps\\.."},
      {"mixed separators", "maps\\../..\\outside/hurt.txt", "a\\../.."},
      {"dot then dot dot", "./../hurt.txt", "./.."},
      {"NUL byte before a dot dot", std::string("ok\0/../../hurt.txt", 18), std::string("a\0/../x", 7)},
      {"NUL byte after a dot dot", std::string("..\0hurt.txt", 11), std::string("..\0x", 4)},
      {"NUL byte that cuts a component to dot dot", std::string("sub/..\0x/hurt.txt", 17), std::string("s/..\0x", 6)},
      {"255 characters cut behind a dot dot", cut_to_dots, "........"},
      {"255 characters", std::string(255, 'n'), "nnnnnnnn"},
      {"letter case of the exit batch", "..\\BLDOSRT~.bat", "BLDOSRT~"},
      {"letter case of a directory", "MAPS", "MAPS"},
      {"letter case of BL.BAT", "..\\..\\bl.bat", "bl.bat"},
      {"shell command in a name", "$(touch hurt).txt", "&del *.*"},
      {"command separator", "a;rm -rf hurt", "a;rm -rf"},
      {"home directory", "~/hurt.txt", "~/x"},
      {"wildcards", "*.*", "*.*"},
      {"line ends", "a\r\nb.txt", "a\r\nb"},
      {"blanks", " .. /hurt.txt", " /q +map"},
  };
}

TEST(HostileNamesTest, ChangeNothingOutsideTheWorkingDirectory) {
  struct Link {
    const char* what;
    std::string name;  // under the Quake directory; the link points at the outside directory
  };
  const std::vector<Link> links = {
      {"no link", ""},
      {"the working directory a link", "BrlkExec"},
      {"the working directory a link in other letter case", "BRLKEXEC"},
      {"maps a link", "BrlkExec/maps"},
      {"MAPS a link", "BrlkExec/MAPS"},
  };
  RunFixture probe;
  const std::vector<HostileName> names = HostileNames(probe.Root(), probe.Work());
  ASSERT_GE(names.size(), 20u);
  for (const Link& link : links) {
    // Without links the rows of links are left out; the names alone are still run.
    if (!link.name.empty() && !Host().symbolic_links) continue;
    for (const HostileName& name : names) {
      SCOPED_TRACE(std::string(link.what) + ", " + name.what);
      RunFixture run;
      // The names are made for the probe's directories; each run has its own.
      HostileName here = name;
      if (here.file_name.starts_with(probe.Root())) here.file_name.replace(0, probe.Root().size(), run.Root());
      MakeDirs(run.At("outside"));
      WriteFile(run.At("outside/keep.txt"), "keep");
      WriteFile(run.Quake() + "/hurt.txt", "keep");
      if (!link.name.empty()) {
        MakeDirs(std::filesystem::path(run.Quake() + "/" + link.name).parent_path().generic_string());
        ASSERT_TRUE(MakeSymbolicLink(run.At("outside"), run.Quake() + "/" + link.name));
      }
      PackageBuilder()
          .Add("file", EntryType::kFileDef, FileDefData("hurt", here.file_name))
          .Add("map", EntryType::kMap, MapHead(here.map_name))
          .Add("bsp", EntryType::kBspFile, BspEntryData(here.map_name, SampleLumps(TextureLumpData({}))))
          .WriteTo(run.At("castle.blx"));
      const std::map<std::string, std::string> before = Outside(run.Root());
      run.Keys().PushKeys({kEnter, kEsc});
      try {
        EXPECT_EQ(run.Run({"castle"}), 0);
        // Only names of letters, digits, "_", "-" and "." reach the batch that runs the line.
        const std::regex plain_names(R"(BL\.BAT( /b [A-Za-z0-9_.-]+)* /q( \+map [A-Za-z0-9_.-]+)?)");
        EXPECT_TRUE(std::regex_match(run.ExitLine(), plain_names)) << run.ExitLine();
      } catch (const IoError& error) {
        // A file of the package named like the maps directory leaves no room for the BSP: the
        // run ends with its report, as for any file it cannot write, and appends no exit line.
        EXPECT_STREQ(name.what, "letter case of a directory") << error.what();
        EXPECT_EQ(run.ExitBatch(), "");
      }
      EXPECT_EQ(Outside(run.Root()), before);
    }
  }
}

}  // namespace
}  // namespace bldosrt::test
