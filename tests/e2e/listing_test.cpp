// bldosrt --list as a player or a script runs it: on the demo sample, with no terminal, the table
// and the JSON document (read back with jq), and every file of the directories the same after it
// as before, the damaged package's listing included.
#include <gtest/gtest.h>

#include <filesystem>

#include "sample_run.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

// Every entry of a directory tree with its kind, size, time of last change and content.
std::string Snapshot(const std::string& root) {
  // Two snapshots are compared as whole strings, so a changed path, time or content of an entry
  // shows up as a difference. A directory adds its path and time alone.
  std::string snapshot;
  // The iterator yields what lies below the root but not the root itself. A file made and removed
  // directly in the root therefore leaves no trace, while one made and removed in a subdirectory
  // still shows through that subdirectory's time of last change.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    snapshot += entry.path().string() + " " + std::to_string(entry.last_write_time().time_since_epoch().count());
    if (entry.is_regular_file()) snapshot += " " + ReadText(entry.path().string());
    snapshot += "\n";
  }
  return snapshot;
}

// The program run in `directory` with its standard output and error apart, and no terminal.
struct Listed {
  // A value no shell returns, so a result that was never filled in cannot pass for a success.
  int exit_code = -1;
  std::string output;
  std::string errors;
};
Listed ListIn(const std::string& directory, const std::vector<std::string>& arguments) {
  TempDir scratch;
  // The shell takes `directory` as $0, "-" as $1 and the program as $2. The shift drops the "-",
  // which leaves the program first in "$@". A failed cd ends the chain before the program starts,
  // and exec puts the program in the shell's place, so the exit code is the program's own.
  std::vector<std::string> argv = {"/bin/sh", "-c",
                                   "cd \"$0\" && shift && exec \"$@\" 2>" + scratch / "errors" + " >" + scratch / "out",
                                   directory, "-", BLDOSRT_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ProgramResult run = RunProgram(argv);
  // Both files are read while the result is built, before `scratch` goes out of scope.
  return {run.exit_code, ReadText(scratch / "out"), ReadText(scratch / "errors")};
}

// The name column is 8 wide here and the size is right-aligned in 6, so "castle" and 440 stand
// five blanks apart. In the linked package "inventory" widens the names to 9, and its lines are
// indented four columns more.
constexpr const char* kCastleTable =
    "castle.blx, 19522 bytes\n"
    "Description\n"
    "  Title                   : The Castle\n"
    "  Filename                : castle.bsp\n"
    "  Author                  : A. Builder\n"
    "  Email Address           : \n"
    "  Description             : A small keep with a moat, a gate and a torch,\n"
    "                            made to show what the run-time does.\n"
    "                            Bring a lantern: hold L in the dark, and press\n"
    "                            F5 when lost.\n"
    "  Single Player           : yes\n"
    "  Cooperative             : yes\n"
    "  Deathmatch              : No\n"
    "  Difficulty Settings     : No\n"
    "  New Sounds              : No\n"
    "  New Graphics            : No\n"
    "  New Music               : No\n"
    "  Demos Replaced          : No\n"
    "  QuakeC Patches          : yes\n"
    "  Base                    : None\n"
    "  Editor(s) used          : Brimlock\n"
    "  Known Bugs              : None known.\n"
    "  Build Time              : 2 hours\n"
    "  Comments                : Thanks to everybody who tried it.\n"
    "Entries\n"
    "   Description  castle     440\n"
    "  Texture def.  stone      388  textures: stone1\n"
    "     File def.  readme      49  castle/readme.txt, 24 bytes\n"
    "           Map  castle    5600  map castle, 14 brushes, 5 entities, rebuilt by the map tools\n"
    "      BSP file  tower    12203  map tower, texture lump left out: ground1_6, sky4, stone1, wall14_5, *water0\n"
    "  QuakeC patch  castle     371  12 lines\n"
    "     File link  armoury     11  package armoury.blx\n"
    "Linked packages\n"
    "  armoury.blx  found\n"
    "    Texture def.  flames     1156  textures: +0flame, +1flame, +2flame\n"
    "       File def.  inventory    51  castle/inventory.txt, 23 bytes\n"
    "Key bindings\n"
    "  l    Lantern while held  (function Lantern)\n"
    "  F5   Where am I  (function WhereAmI)\n"
    "First impulse: 100\n"
    "First map: castle\n";

// Sections with nothing to show are left out, and a package without a map has "none" as its first
// map. The text must begin with the seven letters of the name, because the test replaces exactly
// those.
constexpr const char* kArmouryTable =
    "armoury.blx, 1347 bytes\n"
    "Entries\n"
    "  Texture def.  flames     1156  textures: +0flame, +1flame, +2flame\n"
    "     File def.  inventory    51  castle/inventory.txt, 23 bytes\n"
    "First impulse: 100\n"
    "First map: none\n";

TEST(ListingProgram, ShowsTheSampleWithoutTouchingAFile) {
  TempDir dir;
  const std::string sample = dir / "sample";
  ASSERT_EQ(RunProgram({MakeSampleBinary(), sample}).exit_code, 0);
  // A working directory left by an earlier run, which a run would empty first.
  MakeDirs(sample + "/quake/BrlkExec/maps");
  WriteFile(sample + "/quake/BrlkExec/maps/old.map", std::string("{\r\n}\r\n"));
  // A packaged BSP of version 30.
  const BspImage version_30{30, SampleLumps(TextureLumpData({})).lumps};
  // The package itself is well formed and only the BSP inside it is refused, so the listing fails
  // at an entry, when the package's name and size are already known.
  WriteFile(sample + "/damaged.blx",
            PackageBuilder().Add("v30", EntryType::kBspFile, BspEntryData("v30", version_30)).Build());
  // Taken after the last set-up write and before the first listing, so that a difference at the
  // end can only come from what follows.
  const std::string before = Snapshot(dir.Path());

  const Listed table = ListIn(sample, {"--list", "castle", "ARMOURY"});
  EXPECT_EQ(table.exit_code, 0) << table.errors;
  EXPECT_EQ(table.errors, "");
  // The package is found whatever the case of the argument, and its heading repeats the name as
  // typed: "ARMOURY.blx, 1347 bytes". An empty line parts the two tables.
  EXPECT_EQ(table.output, std::string(kCastleTable) + "\n" + std::string(kArmouryTable).replace(0, 7, "ARMOURY"));

  const Listed json = ListIn(sample, {"--list", "--json", "castle", "armoury"});
  EXPECT_EQ(json.exit_code, 0) << json.errors;
  // Written beside the sample directory, not in it, so the times inside the sample stay as they
  // were.
  WriteFile(dir / "listing.json", json.output);
  // With -r jq prints each result on its own line, strings without quotes, in the order of the
  // filter. The parentheses keep each package's part to itself: the count, the first package, the
  // second, then the first again.
  const ProgramResult read = RunProgram(
      {"jq", "-r",
       ".packages | length, (.[0] | .name, .size, .description[0].value,"
       " (.entries | map(.kind) | join(\",\")),"
       " (.entries[] | select(.kind == \"map\") | \"\\(.map) \\(.brushes) \\(.entities) \\(.rebuild)\"),"
       " (.entries[] | select(.kind == \"bsp_file\")"
       "   | \"\\(.map) \\(.texture_lump_left_out) \\(.texture_names | join(\",\"))\"),"
       " (.entries[] | select(.kind == \"quakec_patch\") | .lines),"
       " (.linked_packages[] | .name + \" \" + .status),"
       " (.key_bindings[] | .key + \"=\" + .text), .first_impulse, .first_map, .error),"
       " (.[1] | .first_map, (.entries[0].textures | join(\",\"))),"
       " (.[0] | .description_texts.description[1], .description_texts.comments[0], (.rebuild_maps | join(\",\")))",
       dir / "listing.json"});
  EXPECT_EQ(read.exit_code, 0) << json.output;
  // The first "null" is castle's error and the second is armoury's first map, which the table
  // shows as "none". Only "castle" is to be rebuilt, since "tower" is packaged as a finished BSP.
  EXPECT_EQ(read.output,
            "2\ncastle.blx\n19522\nThe Castle\n"
            "description,texture_def,file_def,map,bsp_file,quakec_patch,file_link\n"
            "castle 14 5 true\ntower true ground1_6,sky4,stone1,wall14_5,*water0\n12\narmoury.blx found\n"
            "l=Lantern while held\nF5=Where am I\n100\ncastle\nnull\n"
            "null\n+0flame,+1flame,+2flame\n"
            "made to show what the run-time does.\nThanks to everybody who tried it.\ncastle\n");

  // A damaged package: what could be read, then the run's message alone on standard error.
  const Listed damaged = ListIn(sample, {"--list", "armoury", "damaged", "castle"});
  EXPECT_EQ(damaged.exit_code, 2);
  // The damaged package gets its heading and no entries, and castle, named after it, is not listed
  // at all: the listing stops at the first failure.
  EXPECT_EQ(damaged.output, std::string(kArmouryTable) + "\ndamaged.blx, " +
                                std::to_string(ReadFile(sample + "/damaged.blx").size()) + " bytes\n");
  EXPECT_EQ(damaged.errors, "bldosrt: The encapsulated file is not a valid .bsp\n");
  // With --json a failure still gives a document jq can read, holding the message in the package's
  // error field and an empty list of entries.
  const Listed damaged_json = ListIn(sample, {"--list", "--json", "damaged"});
  EXPECT_EQ(damaged_json.exit_code, 2);
  WriteFile(dir / "damaged.json", damaged_json.output);
  EXPECT_EQ(RunProgram({"jq", "-r", ".packages[0] | .name, (.entries | length), .error", dir / "damaged.json"}).output,
            "damaged.blx\n0\nThe encapsulated file is not a valid .bsp\n");

  // Both helper files came after the first snapshot and must go before the second, or they would
  // count as changes.
  std::filesystem::remove(dir / "listing.json");
  std::filesystem::remove(dir / "damaged.json");
  // This also covers the working directory of the earlier run: old.map must still be there with
  // its content.
  EXPECT_EQ(Snapshot(dir.Path()), before);

  const ProgramResult help = RunProgram({BLDOSRT_BINARY, "--help"});
  // Only these pieces of the help are looked for, so its other text can change without breaking
  // the test.
  EXPECT_NE(help.output.find("       bldosrt --list [--json] NAME...\n"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("  --json     with --list:"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace bldosrt::test
