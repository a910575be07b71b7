// bldosrt --list in the process: what each kind of entry shows, that the counts and names are
// those of the run's own readers, and what a damaged package or a wrong command line gives.
#include "driver/package_listing.h"

#include <gtest/gtest.h>

#include "compiler/compile_patches.h"
#include "driver/declared_bindings.h"
#include "driver/listing_main.h"
#include "mapgen/map_writer.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/host_system.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::PackageBuilder;
using test::ToBytes;
using test::WriteFile;

// A directory of packages, current while the fixture lives.
class ListingTest : public ::testing::Test {
 protected:
  ListingTest() : chdir_(dir_.Path()) {}

  // The order of these two members matters: chdir_ is built from dir_'s path, and it is destroyed
  // first, so the working directory is restored before the temporary directory goes.
  test::TempDir dir_;
  test::ScopedChdir chdir_;
};

// A cube of 64 units, which counts as exactly one brush wherever it is placed; the tests tell the
// rooms apart by texture alone.
test::MapRecord Room(const std::string& texture) {
  return test::BoxBrush({0, 0, 0}, {64, 64, 64}, texture);
}

// The world of a map that the tests count: two brushes of its own, a light, a door with one
// brush and a point entity inside it, and a group whose duplicator makes two copies of a pillar.
test::MapRecord CountedWorld() {
  using namespace test;
  // Brushes: floor, wall and door make 3, and the pillar with its two copies makes 3 more, 6 in
  // all. Entities: worldspawn, light, func_door and info_null, 4 in all; the group and its
  // duplicator are not entities in the map.
  return BrushEntity(
      Keys({"classname=worldspawn"}),
      {Room("floor"), Room("wall"), PointEntity(Keys({"classname=light"})),
       BrushEntity(Keys({"classname=func_door"}), {Room("door"), PointEntity(Keys({"classname=info_null"}))}),
       Group({Duplicator(Keys({"count=2", "offset=64 0 0"})), Room("pillar")})});
}

// A "$" directive holds text that is no tokens; inside a function "$" names a frame, and the line
// goes on.
constexpr const char* kPatch =
    "$cd c:\\quake\\models\\keep\r\n"
    "$frame stand1 stand2\r\n"
    "void() Flash = { };\r\n"
    "BIND \"f\", \"Flash the lights\", Flash;\r\n"
    "void() Stand = { self.frame = $stand2; }; BIND \"s\", \"Stand still\", Stand;\r\n"
    "BIND \"F5\", \"Say hello\", \"say hello\";\r\n";

// A map whose SkipFlag (byte 12 of its data) is set.
Bytes HiddenMap() {
  // The map is well formed apart from the flag, so the flag alone accounts for the listing's "not
  // written" and for the null counts in the JSON document.
  Bytes data = test::MapEntryData("hidden", test::BrushEntity(test::Keys({"classname=worldspawn"})));
  data[12] = 1;
  return data;
}

// One package with every kind of entry, the run's edge cases among them.
void WriteEveryKind() {
  using namespace test;
  // The order of the entries is part of the test. The hidden map stands before keep, yet keep is
  // the first map; the second description must not replace the first; and HALL matches the map
  // hall despite its case, which marks that map as compiled. The file names are relative, so this
  // needs the current directory that ListingTest sets.
  PackageBuilder()
      .Add("keep", EntryType::kDescription,
           DescriptionData({"Title=The Keep\r\nAuthor=A. Builder\r\nsp=yes\r\nQC=", "{\\rtf1 Hello\\par}", "", ""}))
      .Add("second", EntryType::kDescription, DescriptionData({"Title=Not this one", "", "", ""}))
      .Add("stone", EntryType::kTextureDef, TextureLumpData({Miptex{"STONE1"}, Miptex{"+0Flame"}}))
      .Add("hidden", EntryType::kMap, HiddenMap())
      .Add("keep", EntryType::kMap, MapEntryData("keep", CountedWorld()))
      .Add("hall", EntryType::kMap, MapEntryData("hall", BrushEntity(Keys({"classname=worldspawn"}), {Room("a")})))
      .Add("hall", EntryType::kBspFile, BspEntryData("HALL", SampleLumps(TextureLumpData({}))))
      .Add("tower", EntryType::kBspFile,
           BspEntryData("tower", SampleLumps(TextureLumpData({})), "stone1\r\n\x01\r\nsky4"))
      .Add("progs", EntryType::kFileDef, FileDefData("not really a program", "PROGS.DAT  150 "))
      .Add("escape", EntryType::kFileDef, FileDefData("x", "..\\outside.txt"))
      .Add("keep", EntryType::kQuakeCPatch, ToBytes(kPatch))
      .Add("rocks", EntryType::kTextureLink, ToBytes("rocks"))
      .Add("armoury", EntryType::kFileLink, FileLinkData("Armoury"))
      .Add("self", EntryType::kFileLink, FileLinkData("keep"))
      .Add("gone", EntryType::kFileLink, FileLinkData("gone"))
      .AddTyped("strange", 9, ToBytes("?"))
      .Add("empty", EntryType::kFileDef, {})
      .WriteTo("keep.blx");
  // The armoury is found and read where its link stands, as the run reads it: its description is
  // not the level's, its map is rebuilt but not launched, its program's first impulse and its
  // bindings count; it links the cellar, which is missing, and the keep again, read once.
  PackageBuilder()
      .Add("armoury", EntryType::kDescription, DescriptionData({"Title=The Armoury", "Not the level's", "", ""}))
      .Add("armoury", EntryType::kMap, MapEntryData("armoury", BrushEntity(Keys({"classname=worldspawn"}), {Room("b")})))
      .Add("progs", EntryType::kFileDef, FileDefData("a program", "PROGS.DAT160"))
      .Add("arms", EntryType::kQuakeCPatch, ToBytes("void() Arm = { };\r\nBIND \"a\", \"Arm yourself\", Arm;\r\n"))
      .Add("cellar", EntryType::kFileLink, FileLinkData("cellar"))
      .Add("back", EntryType::kFileLink, FileLinkData("keep"))
      .WriteTo("armoury.blx");
}

TEST_F(ListingTest, EveryKindOfEntryShowsWhatTheRunDoesWithIt) {
  WriteEveryKind();
  // Read back for its size, so that the first line expected below follows the package that was
  // really written and needs no change when an entry does.
  const Bytes package = test::ReadFile("keep.blx");

  const ListingResult result = RunListing({"--list", "keep"});
  // Missing linked packages and an entry of unknown type are no errors: the listing shows them in
  // its output, and still exits with 0 and writes nothing to the error text.
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  // The sizes are those of the entry data: 79 for the first description is 63 bytes of text and 16
  // more, and 43 for progs is 20 of content, 15 of path and 8 more. Linked packages stand in the
  // order they are met, so the cellar, linked from the armoury, comes before gone. The first
  // impulse is 160 because the armoury's program is read after the keep's 150. The empty file
  // definition has no row.
  EXPECT_EQ(result.output,
            "keep.blx, " + std::to_string(package.size()) + " bytes\n"
            "Description\n"
            "  Title                   : The Keep\n"
            "  Filename                : \n"
            "  Author                  : A. Builder\n"
            "  Email Address           : \n"
            "  Description             : Hello\n"
            "  Single Player           : yes\n"
            "  Cooperative             : No\n"
            "  Deathmatch              : No\n"
            "  Difficulty Settings     : No\n"
            "  New Sounds              : No\n"
            "  New Graphics            : No\n"
            "  New Music               : No\n"
            "  Demos Replaced          : No\n"
            "  QuakeC Patches          : No\n"
            "  Base                    : \n"
            "  Editor(s) used          : \n"
            "  Known Bugs              : \n"
            "  Build Time              : \n"
            "Entries\n"
            "   Description  keep       79\n"
            "   Description  second     34\n"
            "  Texture def.  stone     772  textures: stone1, +0flame\n"
            "           Map  hidden     40  map hidden, not written\n"
            "           Map  keep     2012  map keep, 6 brushes, 4 entities, rebuilt by the map tools\n"
            "           Map  hall      487  map hall, 1 brush, 1 entity, compiled in the package\n"
            "      BSP file  hall      583  map HALL, with its texture lump\n"
            "      BSP file  tower     594  map tower, texture lump left out: stone1, (empty), sky4\n"
            "     File def.  progs      43  PROGS.DAT  150 , 20 bytes, written as progs.dat, first impulse 150\n"
            "     File def.  escape     23  ..\\outside.txt, 1 byte, not written\n"
            "  QuakeC patch  keep      220  6 lines\n"
            "  Texture link  rocks       5\n"
            "     File link  armoury    11  package armoury.blx\n"
            "     File link  self        8  package keep.blx\n"
            "     File link  gone        8  package gone.blx\n"
            "Linked packages\n"
            "  armoury.blx  found\n"
            "     Description  armoury    48\n"
            "             Map  armoury   487  map armoury, 1 brush, 1 entity, rebuilt by the map tools\n"
            "       File def.  progs      29  PROGS.DAT160, 9 bytes, written as progs.dat, first impulse 160\n"
            "    QuakeC patch  arms       51  2 lines\n"
            "       File link  cellar     10  package cellar.blx\n"
            "       File link  back        8  package keep.blx\n"
            "  cellar.blx  missing\n"
            "  gone.blx  missing\n"
            "Key bindings\n"
            "  f    Flash the lights  (function Flash)\n"
            "  s    Stand still  (function Stand)\n"
            "  F5   Say hello  (command say hello)\n"
            "  a    Arm yourself  (function Arm)\n"
            "First impulse: 160\n"
            "First map: keep\n"
            "Warnings\n"
            "  Warning : entry 'strange' is of unknown type\n");
}

// What jq's program `filter` prints from the JSON document, one value per line (-r: strings
// without quotes); "jq failed" when it refuses the document.
std::string Jq(const std::string& json, const std::string& filter) {
  // The scratch directory lives until the function returns, so the document is still there while
  // jq reads it, and is removed afterwards.
  test::TempDir scratch;
  WriteFile(scratch / "listing.json", json);
  const test::ProgramResult result = test::RunProgram({"jq", "-r", filter, scratch / "listing.json"});
  // jq ends every value with a newline, so the expected texts below end in one too, and "jq
  // failed" can match none of them.
  return result.exit_code == 0 ? result.output : "jq failed";
}

TEST_F(ListingTest, TheJsonDocumentHoldsTheSameInItsDocumentedShape) {
  if (!test::Host().child_processes) GTEST_SKIP() << "jq reads the document back: " << test::kNoChildProcesses;
  WriteEveryKind();
  const ListingResult result = RunListing({"--list", "--json", "keep"});
  // Every check below reads this one document, so a failed listing ends the test here with its
  // error text rather than with a series of jq failures.
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  // Every kind with its members, in the order bldosrt(1) gives them.
  EXPECT_EQ(Jq(result.output, ".packages[0].entries[] | [.kind, (keys_unsorted | join(\",\"))] | join(\": \")"),
            "description: type,kind,name,size\n"
            "description: type,kind,name,size\n"
            "texture_def: type,kind,name,size,textures\n"
            "map: type,kind,name,size,map,written,brushes,entities,rebuild\n"
            "map: type,kind,name,size,map,written,brushes,entities,rebuild\n"
            "map: type,kind,name,size,map,written,brushes,entities,rebuild\n"
            "bsp_file: type,kind,name,size,map,written,texture_lump_left_out,texture_names\n"
            "bsp_file: type,kind,name,size,map,written,texture_lump_left_out,texture_names\n"
            "file_def: type,kind,name,size,path,written_as,content_size,first_impulse\n"
            "file_def: type,kind,name,size,path,written_as,content_size,first_impulse\n"
            "quakec_patch: type,kind,name,size,lines\n"
            "texture_link: type,kind,name,size\n"
            "file_link: type,kind,name,size,package\n"
            "file_link: type,kind,name,size,package\n"
            "file_link: type,kind,name,size,package\n");
  // All members are there even when they have nothing to say, such as error, which is null for
  // this package. A reader can rely on the shape without testing for a member first.
  EXPECT_EQ(Jq(result.output, ".packages[0] | keys_unsorted | join(\",\")"),
            "name,size,description,description_texts,entries,linked_packages,key_bindings,first_impulse,first_map,"
            "rebuild_maps,warnings,error\n");
  EXPECT_EQ(Jq(result.output, ".packages[0].linked_packages[0] | keys_unsorted | join(\",\")"), "name,status,error,entries\n");
  // The values, read back.
  EXPECT_EQ(Jq(result.output,
               ".packages[0] | .name, .size, .description[0].label, .description[0].value, .description[4].value,"
               " (.entries[] | select(.kind == \"map\")"
               "   | \"\\(.map) \\(.written) \\(.brushes) \\(.entities) \\(.rebuild)\"),"
               " (.entries[] | select(.kind == \"bsp_file\")"
               "   | \"\\(.map) \\(.texture_lump_left_out) \\(.texture_names)\"),"
               " (.entries[] | select(.kind == \"file_def\") | \"\\(.path) \\(.written_as) \\(.first_impulse)\"),"
               " (.entries[] | select(.kind == \"texture_def\") | .textures | join(\",\")),"
               " (.linked_packages[] | \"\\(.name) \\(.status) \\(.error)\"),"
               " (.key_bindings[] | \"\\(.key) \\(.text) \\(.command) \\(.function)\"),"
               " .first_impulse, .first_map, .warnings[0], .error"),
            "keep.blx\n" + std::to_string(test::ReadFile("keep.blx").size()) +
                "\n"
                "Title\nThe Keep\nyes\n"
                "hidden false null null false\n"
                "keep true 6 4 true\n"
                "hall true 1 1 false\n"
                "HALL false []\n"
                "tower true [\"stone1\",null,\"sky4\"]\n"
                "PROGS.DAT  150  progs.dat 150\n"
                "..\\outside.txt null null\n"
                "stone1,+0flame\n"
                "armoury.blx found null\n"
                "cellar.blx missing null\n"
                "gone.blx missing null\n"
                "f Flash the lights null Flash\n"
                "s Stand still null Stand\n"
                "F5 Say hello say hello null\n"
                "a Arm yourself null Arm\n"
                "160\nkeep\nWarning : entry 'strange' is of unknown type\nnull\n");
  // What bl asks before the run: the maps the run has rebuilt, the linked ones among them, and
  // the one it launches; and the linked package's own entries.
  EXPECT_EQ(Jq(result.output, ".packages[0] | (.rebuild_maps | join(\",\")), .first_map,"
                              " (.linked_packages[0].entries[] | select(.kind == \"map\") | \"\\(.map) \\(.rebuild)\"),"
                              " ([.linked_packages[] | .entries | length] | map(tostring) | join(\",\"))"),
            "keep,armoury\nkeep\narmoury true\n6,0,0\n");
  // The blank line in the expected text is known_bugs, a list that joins to nothing. jq cannot
  // join null and would fail, so the list must be present even for an empty text, while comments
  // is null.
  EXPECT_EQ(Jq(result.output, ".packages[0].description_texts | (.description | join(\"|\")), (.known_bugs | join(\"|\")),"
                              " .comments"),
            "Hello\n\nnull\n");
}

TEST_F(ListingTest, TextsOfThePackageBecomeUnicodeAndControlCharactersStayEscaped) {
  // Code page 437: 0x82 is "é", 0x01 a control character, and a quote and a backslash.
  test::PackageBuilder()
      .Add("caf\x82", EntryType::kDescription,
           test::DescriptionData({"Title=Caf\x82 \"Le Quai\" \\ \x01", "", "", ""}))
      .WriteTo("cafe.blx");
  const ListingResult json = RunListing({"--list", "--json", "cafe"});
  EXPECT_NE(json.output.find("\"value\": \"Caf\xc3\xa9 \\\"Le Quai\\\" \\\\ \\u0001\""), std::string::npos)
      << json.output;
  // jq reads the value back where it can be run.
  if (test::Host().child_processes) {
    // explode turns the string into code points, so this shows what a reader of the document
    // receives: 233 is é, 34 the quotes, 92 the backslash and the last 1 the control character.
    EXPECT_EQ(Jq(json.output, ".packages[0].description[0].value | explode | map(tostring) | join(\" \")"),
              "67 97 102 233 32 34 76 101 32 81 117 97 105 34 32 92 32 1\n");
  }
  // The table shows the control character as its glyph, never as itself.
  const ListingResult table = RunListing({"--list", "cafe"});
  // The bytes e2 98 ba are U+263A, the smiling face that code page 437 shows for the byte 0x01.
  EXPECT_NE(table.output.find("Title                   : Caf\xc3\xa9 \"Le Quai\" \\ \xe2\x98\xba\n"), std::string::npos)
      << table.output;
  // With a small c this can only be the entry's name, since the title begins with a capital and
  // the file name has a plain e: names of entries are converted as well as texts.
  EXPECT_NE(table.output.find("caf\xc3\xa9"), std::string::npos) << table.output;
}

TEST_F(ListingTest, DeclaredBindingsAreTheKeysAndTextsThatTheCompilerBinds) {
  // The second patch holds what must not be mistaken for a binding, a BIND in a comment and an
  // AUTOEXEC on the line of a real one, and a key that is itself a semicolon, the mark that ends a
  // statement.
  PatchList patches = {
      {"keep", kPatch},
      {"more",
       "$frame stand1\r\n"
       "void(float on) Lamp = { if (on) self.frame = $stand1; };\r\n"
       "// BIND \"x\", \"a comment\", Lamp;\r\n"
       "BIND \"MOUSE2\", \"Lamp while held\", Lamp; AUTOEXEC \"echo hi\";\r\n"
       "BIND \";\", \"Say hi\", \"say hi\";\r\n"},
  };
  test::WriteFile("base.dat", test::QuakeLikeBase().Build());
  ReadStream base;
  ASSERT_TRUE(base.Open("base.dat"));
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  // The compiler gets a copy, so DeclaredBindings further down reads the patches exactly as they
  // are written above.
  PatchList compiled = patches;
  std::vector<std::string> binding_list;
  // No keys are queued on the terminal, so a compile error that waits for a key surfaces as
  // KeyScriptExhausted, and the last line of the log says why.
  try {
    CompilePatches(console, compiled, base, "progs.dat", binding_list, 100);
  } catch (const KeyScriptExhausted&) {
    FAIL() << "the compiler stops: " << console.log.lines.back().substr(1);
  }
  std::vector<std::pair<std::string, std::string>> bound;
  // In the list a key is an item that begins with the byte 0xff, and the item after it is its
  // text. Comparing i + 1 with the size keeps that next item in range, and also works for an empty
  // list, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < binding_list.size(); ++i) {
    if (binding_list[i].starts_with('\xff')) bound.emplace_back(binding_list[i].substr(1), binding_list[i + 1]);
  }
  // Three bindings from the first patch and two from the second; the one in the comment and the
  // AUTOEXEC add none. The assertion also keeps back() below from being called on an empty vector.
  ASSERT_EQ(bound.size(), 5u);
  EXPECT_EQ(bound.back().first, "SEMICOLON");

  std::vector<std::pair<std::string, std::string>> declared;
  for (const DeclaredBinding& binding : DeclaredBindings(console, patches)) {
    declared.emplace_back(binding.key, binding.text);
  }
  // Comparing the vectors checks the order as well as the pairs. A key must therefore be declared
  // under the name the compiler gives it, SEMICOLON and not ";".
  EXPECT_EQ(declared, bound);
}

// The .map file that the run writes for the package's first entry, and the opening lines that the
// listing counts in it.
MapCounts CountsInWrittenMap(const std::string& package_path) {
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  ReadStream package;
  std::vector<PackageEntry> directory;
  // GoogleTest's fatal assertions work only in functions that return void, so a failure is
  // recorded here and the function goes on. If the directory stayed empty, at(0) below throws
  // instead of reading past its end.
  EXPECT_TRUE(OpenPackage(console, package_path, package, directory));
  test::TempDir scratch;
  const std::string path = scratch / "counted.map";
  UsedTextures used;
  CopyBudget copies;
  try {
    // The used textures and the copy budget are new in each call, so no map's count depends on one
    // written before it.
    WriteMapFile(console, package, directory.at(0), path, used, copies);
  } catch (const KeyScriptExhausted&) {
    ADD_FAILURE() << "the run stops on the map: " << console.log.lines.back().substr(1);
  }
  MapCounts counts;
  const std::string text = test::ReadText(path);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    // The whole line is compared: a lone brace at the margin opens an entity, and one behind a
    // single space opens a brush. Closing braces and braces within a longer line are not counted.
    if (line == "{") ++counts.entities;
    if (line == " {") ++counts.brushes;
    start = end + 2;
  }
  return counts;
}

TEST_F(ListingTest, MapCountsAreThoseOfTheMapFileThatTheRunWrites) {
  using namespace test;
  // By itself this is 3 brushes (a, b and c) and 2 entities (func_group and func_wall), the
  // figures that the nested and copies cases below multiply.
  const MapRecord nested = BrushEntity(Keys({"classname=func_group"}),
                                       {Room("a"), BrushEntity(Keys({"classname=func_wall"}), {Room("b"), Room("c")})});
  // The counts are worked out by hand. In copies the inner group has 4 brushes and 2 entities;
  // with two copies beside the original that is 12 and 6. The outer duplicator adds three copies
  // of this, which makes 48 and 24, and the world itself is the 25th entity. An empty world still
  // counts as 1 entity.
  const struct {
    const char* name;
    MapRecord world;
    MapCounts counts;  // brushes, entities
  } cases[] = {
      {"empty", BrushEntity(""), {0, 1}},
      {"counted", CountedWorld(), {6, 4}},
      {"nested", BrushEntity(Keys({"classname=worldspawn"}), {nested, Group({nested, PointEntity("a=b")})}), {6, 6}},
      // Copies of copies: an outer duplicator copies three times a group whose own duplicator
      // copies a brush and the nested entities twice.
      {"copies",
       BrushEntity(Keys({"classname=worldspawn"}), {Duplicator(Keys({"count=3", "angle=90"})),
                                                     Group({Duplicator(Keys({"count=2", "offset=0 0 64"})),
                                                            Room("p"), nested})}),
       {48, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes over the same map.blx, with the map as its only entry, because
    // CountsInWrittenMap takes the first entry of the directory.
    PackageBuilder().Add(c.name, EntryType::kMap, MapEntryData(c.name, c.world)).WriteTo("map.blx");
    const MapCounts expected = CountsInWrittenMap(dir_ / "map.blx");
    MemoryTerminal terminal;
    terminal.PushKeys({27});
    Crt crt(terminal);
    Console console(crt);
    const PackageListing listing = ListPackage(console, "map");
    ASSERT_FALSE(listing.error) << *listing.error;
    const auto map = std::find_if(listing.entries.begin(), listing.entries.end(),
                                  [](const ListedEntry& listed) { return listed.counts.has_value(); });
    // If no entry has counts, find_if returns the end, which must not be dereferenced below.
    ASSERT_NE(map, listing.entries.end());
    // The map file is checked against the count made by hand first, and the listing against the
    // map file after that. A mistake shared by the writer and the listing would thus still show.
    EXPECT_EQ(expected.brushes, c.counts.brushes);
    EXPECT_EQ(expected.entities, c.counts.entities);
    EXPECT_EQ(map->counts->brushes, expected.brushes);
    EXPECT_EQ(map->counts->entities, expected.entities);
  }
}

// The fatal message of a run of the program on the package, as its log holds it.
std::string RunStopsWith(test::RunFixture& run, const std::string& name) {
  // A run that stops on a fatal message finds this key waiting. It is queued before Run, which
  // returns only when the run is over.
  run.Keys().PushKeys({27});
  // The run exits with 0 even after a fatal message, unlike the listing's 2, so the message has to
  // be looked for in the log.
  EXPECT_EQ(run.Run({name}), 0);
  for (const std::string& line : run.LogLines()) {
    // The first line that begins with the byte 0x4E is taken as the fatal message, and that byte,
    // which is no part of the text, is cut off. The check for an empty line must come first, since
    // line[0] is read after it.
    if (!line.empty() && static_cast<std::uint8_t>(line[0]) == 0x4E) return line.substr(1);
  }
  // This text equals no message in the table, so a run that goes through where it should stop
  // fails the comparison and says so.
  return "(the run did not stop)";
}

TEST(DamagedPackageListing, GivesTheRunsMessageAfterWhatCouldBeRead) {
  using namespace test;
  // The content is five characters long, which is where "readme.txt, 5 bytes" in the checks below
  // comes from.
  const Bytes readme = FileDefData("hello", "readme.txt");
  Bytes lumpless = BspEntryData("lumpless", SampleLumps(TextureLumpData({})));
  SetLumpFields(lumpless, 16, 0, 0, 0);  // the entities lump left out: only lump 2 may be
  // Where readme stands decides lists_readme: before the damaged entry it is listed, while a
  // package that cannot be opened at all lists nothing. In deeper the damage is two links down,
  // and the readme of the hall, read on the way there, is still listed; in inside the hall holds
  // only the damaged map.
  const struct {
    const char* name;
    Bytes package;  // empty: no such file
    std::string message;
    bool lists_readme;  // the entry before the damage is listed
    // The default lets the cases without linked packages leave this field out of their
    // initializers.
    std::vector<std::pair<std::string, Bytes>> beside = {};  // the packages that links name
  } cases[] = {
      {"lost", {}, "File not found : lost.blx", false},
      {"magic", PackageBuilder().Add("readme", EntryType::kFileDef, readme).Magic("KLRB").Build(),
       "File magic.blx is not a Brimlock file", false},
      {"cut", PackageBuilder().Add("readme", EntryType::kFileDef, readme).DirectorySize(64 * 40).Build(),
       "File format error : cut.blx", false},
      {"kinds",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("kinds", EntryType::kMap, MapEntryData("kinds", BrushEntity("", {InvalidRecord(5)})))
           .Build(),
       "Invalid datas", true},
      {"version",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("v30", EntryType::kBspFile, BspEntryData("v30", BspImage{30, SampleLumps(TextureLumpData({})).lumps}))
           .Build(),
       "The encapsulated file is not a valid .bsp", true},
      {"lumpless",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("lumpless", EntryType::kBspFile, lumpless)
           .Build(),
       "The encapsulated .bsp does not contain enough information to be rebuilt", true},
      {"large",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("large", EntryType::kQuakeCPatch, Bytes(65456, ' '))
           .Build(),
       "QuakeC patch is too large (>64kb)", true},
      {"impulse",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("progs", EntryType::kFileDef, FileDefData("program", "progs.dat 300"))
           .Build(),
       "Invalid first impulse for Progs.dat : 300 (Quake sends 1 to 255)", true},
      {"comma",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("comma", EntryType::kQuakeCPatch, ToBytes("BIND \"f\" \"no comma\", \"impulse 9\";\r\n"))
           .Build(),
       "Sorry, a compile error occured (#4097)", true},
      {"link",
       PackageBuilder()
           .Add("readme", EntryType::kFileDef, readme)
           .Add("armoury", EntryType::kFileLink, FileLinkData("armoury"))
           .Build(),
       "File armoury.blx is not a Brimlock file", true, {{"armoury.blx", ToBytes("NOT A PACKAGE")}}},
      {"deeper",
       PackageBuilder().Add("hall", EntryType::kFileLink, FileLinkData("hall")).Build(),
       "File format error : cellar.blx", true,
       {{"hall.blx", PackageBuilder()
                         .Add("readme", EntryType::kFileDef, readme)
                         .Add("cellar", EntryType::kFileLink, FileLinkData("cellar"))
                         .Build()},
        {"cellar.blx", PackageBuilder().Add("readme", EntryType::kFileDef, readme).DirectorySize(64 * 40).Build()}}},
      {"inside",
       PackageBuilder().Add("hall", EntryType::kFileLink, FileLinkData("hall")).Build(),
       "Invalid datas", false,
       {{"hall.blx", PackageBuilder()
                         .Add("kinds", EntryType::kMap, MapEntryData("kinds", BrushEntity("", {InvalidRecord(5)})))
                         .Build()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that no package or written file of one case is there for the
    // next. The listings and the run inside a case share it and read the same files.
    RunFixture run;
    // Compiling a patch takes a base program, which the comma case needs to get as far as its own
    // error.
    WriteFile(run.At("quake/id1/progs.dat"), QuakeLikeBase().Build());
    // For the lost case no file is written, so that its name opens nothing.
    if (!c.package.empty()) WriteFile(run.At(std::string(c.name) + ".blx"), c.package);
    for (const auto& [name, package] : c.beside) WriteFile(run.At(name), package);
    const ListingResult listing = RunListing({"--list", c.name});
    EXPECT_EQ(listing.exit_code, 2);
    EXPECT_EQ(listing.errors, "bldosrt: " + c.message + "\n");
    // First map belongs to the summary after the entries. Its absence shows that the output ends
    // at the damage instead of summing up a package that was read only in part.
    EXPECT_EQ(listing.output.find("First map:"), std::string::npos) << listing.output;
    // Both sides are truth values, so this checks either way: the readme must be there when the
    // case says so, and must be missing when it does not.
    EXPECT_EQ(listing.output.find("readme.txt, 5 bytes") != std::string::npos, c.lists_readme) << listing.output;
    if (c.lists_readme) {
      // The damaged entry itself is not listed.
      EXPECT_EQ(listing.output.find(std::string(kEntryTypeNames[1]) + "  kinds"), std::string::npos) << listing.output;
    }
    // The run itself is the measure: it has to stop with the very message that the listing gave
    // for the same package.
    EXPECT_EQ(RunStopsWith(run, c.name), c.message);
    // The JSON document of the same stands whole, with the message as the package's error.
    const ListingResult json = RunListing({"--list", "--json", c.name});
    EXPECT_EQ(json.exit_code, 2);
    EXPECT_EQ(json.errors, listing.errors);
    // The message is sought as it stands, without JSON escapes. That holds as long as no message
    // in the table has a quote or a backslash in it.
    EXPECT_NE(json.output.find("\"error\": \"" + c.message + "\""), std::string::npos) << json.output;
  }
}

TEST_F(ListingTest, CommandLinesWithoutANameOrWithoutListAreRefused) {
  // An empty package is enough, and it has to exist, so that the refusals below are not about a
  // missing file.
  PackageBuilder().WriteTo("castle.blx");
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"--list"}, "bldosrt: --list needs a package name: bldosrt --list [--json] NAME...\n"},
      {{"--list", "--json"}, "bldosrt: --list needs a package name: bldosrt --list [--json] NAME...\n"},
      {{"--json", "castle"}, "bldosrt: --json goes with --list: bldosrt --list --json NAME...\n"},
      // A name that code page 437 cannot hold: the run's own message, and nothing listed.
      {{"--list", "castle", "\xe4\xb8\xad"}, "bldosrt: Character U+4E2D is not in code page 437 : ?\n"},
  };
  for (const auto& c : cases) {
    // The last argument names the case in a failure, so every case needs at least one argument:
    // back() has no meaning for an empty vector.
    SCOPED_TRACE(c.arguments.back());
    const ListingResult result = RunListing(c.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.errors, c.errors);
  }
  EXPECT_TRUE(ListingRequested({"--list", "castle"}));
  EXPECT_TRUE(ListingRequested({"--json", "--list", "castle"}));
  // The option counts only in front of the first name: after castle it does not ask for a listing.
  // In the line above, --json may come before it.
  EXPECT_FALSE(ListingRequested({"castle", "--list"}));
  EXPECT_FALSE(ListingRequested({}));
  // Both options in either order, and several packages one after the other.
  const ListingResult two = RunListing({"--json", "--list", "castle", "CASTLE.BLX"});
  EXPECT_EQ(two.exit_code, 0) << two.errors;
  // Both arguments open castle.blx, but the listing shows the second under the spelling it was
  // given, capitals and extension included.
  EXPECT_NE(two.output.find("\"name\": \"CASTLE.BLX\""), std::string::npos) << two.output;
}

}  // namespace
}  // namespace bldosrt
