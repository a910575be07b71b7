/*
 * Tests how the entries of a package turn into files, log lines and the exit line left behind by a
 * run. ExtractionTest drives whole runs through RunFixture, so the keys a run will read have to be
 * queued before it starts. DirectExtractionTest opens one package and calls ExtractEntries on a
 * RunContext and RunState that the test can inspect, and that carry over from one Extract to the
 * next unless a test resets them. Packages come from PackageBuilder, whose order of Add calls is
 * the order in which entries are met. The ClearDirectory tests at the end check what clearing a
 * directory removes and what it must leave alone.
 */
#include "package/entry_extraction.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "install/names.h"
#include "platform/byte_cursor.h"
#include "package/work_directory.h"
#include "screen/end_run_request.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/host_system.h"
#include "support/map_builder.h"
#include "support/wad_reader.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::FileDefData;
using test::MapHead;
using test::PackageBuilder;
using test::ReadText;
using test::WriteFile;

// In the log this byte stands in front of a map that needs rebuilding. It takes the place of the
// first of the two leading spaces, so marked and unmarked lines keep the same columns.
const std::string kMark = "\x0f";
const std::string kTriangle = "\x10";

// The log line of one listed entry.
std::string Listed(const std::string& type_name, const std::string& name) {
  // Callers pass type_name already padded on the left to 12 characters, as in "   File def.",
  // because nothing here aligns it.
  return "  " + type_name + " " + kTriangle + " " + name;
}

// A BSP entry holding a small valid BSP with its texture lump present.
Bytes Bsp(const std::string& name) { return test::BspEntryData(name, test::SampleLumps(test::TextureLumpData({}))); }

Bytes Texture(const std::string& name, std::uint8_t seed = 1) {
  return test::TextureLumpData({test::Miptex{name, 16, 16, seed}});
}

class ExtractionTest : public ::testing::Test {
 protected:
  // Runs the packages through to the end: Enter on the log.
  int RunPackages(const std::vector<std::string>& names) {
    // Enter joins the end of the queue, so keys a test pushed earlier, such as the answer to a
    // question, are read before it.
    run_.Keys().PushKeys({13});
    return run_.Run(names);
  }
  std::string Work(const std::string& name) const { return run_.Work() + "/" + name; }

  test::RunFixture run_;
};

// One run with an entry of five different types, checked from the log down to the bytes of the
// WAD.
TEST_F(ExtractionTest, TheCastleRunExtractsEveryEntry) {
  // Gives the run a program for the package's patch to be added to; the check on the last function
  // below depends on it.
  WriteFile(run_.At("quake/id1/progs.dat"), test::ProgsBuilder().Build());
  PackageBuilder()
      .Add("castle", EntryType::kDescription, test::DescriptionData({"Title=The castle", "A castle.", "", ""}))
      .Add("castle", EntryType::kMap,
           test::MapEntryData("castle", test::BrushEntity(test::Keys({"classname=worldspawn"}),
                                                          {test::BoxBrush({0, 0, 0}, {64, 64, 64}, "STONE1")})))
      .Add("stone", EntryType::kTextureDef, Texture("Stone1"))
      .Add("doors.qc", EntryType::kQuakeCPatch, test::ToBytes("void() doors = {};"))
      .Add("notes", EntryType::kFileDef, FileDefData("read me", "docs\\notes.txt"))
      .WriteTo(run_.At("castle.blx"));
  EXPECT_EQ(RunPackages({"castle"}), 0);
  // /b castle asks for a rebuild because the package has a map but no BSP for it; +map names the
  // first map.
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /b castle /q +map castle");
  const std::string log = run_.LogText();
  EXPECT_NE(log.find("Processing castle.blx...\n\n" + Listed(" Description", "castle") + "\n" + kMark +
                     "          Map " + kTriangle + " castle\n" + Listed("Texture def.", "stone") + "\n" +
                     Listed("QuakeC patch", "doors.qc") + "\n" + Listed("   File def.", "notes") + "\n\n" + kMark +
                     " these maps need rebuilding\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(ReadText(Work("docs/notes.txt")), "read me");
  // The patch's function joined Quake's program.
  const test::ProgsFile progs = test::ReadProgs(test::ReadFile(Work("progs.dat")));
  // An assertion that stops the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(progs.functions.empty());
  EXPECT_EQ(progs.NameAt(static_cast<std::uint32_t>(progs.functions.back().name)), "doors");
  const std::string map = ReadText(Work("maps/castle.map"));
  // The head is 61 characters: 3 for the brace line, 27 for classname, 27 for wad and 4 for the
  // inner brace. The test passes in only classname, so the wad line is expected as an addition.
  EXPECT_EQ(map.substr(0, 61), "{\r\n \"classname\" \"worldspawn\"\r\n \"wad\" \"gfx/Brimlock.wad\"\r\n {\r\n") << map;
  // The brush was given STONE1, so the texture name is expected in lower case in the written map.
  EXPECT_NE(map.find(") stone1 "), std::string::npos) << map;
  // The texture the map uses went from the package's temporary file into the WAD, record as it was.
  const test::WadFile wad = test::ReadWad(test::ReadFile(Work("gfx/Brimlock.wad")));
  ASSERT_EQ(wad.lumps.size(), 1u);
  EXPECT_EQ(wad.lumps[0].Name(), "stone1");
  // Only the lump's name in the WAD is lower case; the name inside the record keeps its spelling,
  // Stone1.
  EXPECT_EQ(wad.lumps[0].data, test::MiptexRecord(test::Miptex{"Stone1", 16, 16, 1}));
  EXPECT_NE(log.find("\nExtracting the 1 used textures...\n"), std::string::npos) << log;
  EXPECT_TRUE(test::PathExists(Work("castle.TXT")));
  // The temporary texture was registered, and is gone with its directory at the end.
  EXPECT_EQ(ListedItems(run_.Context().texture_list), std::vector<std::string>{"stone1=\\temp\\tex1.tmp"});
  EXPECT_FALSE(test::PathExists(Work("temp")));
}

// ExtractEntries on one top-level package, with the state kept for the test to look at.
class DirectExtractionTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, and each one here uses those before
  // it: the directory, then the change into it, then terminal, Crt, console and context.
  // Reordering the declarations would hand over objects not yet constructed. Destruction runs the
  // other way, so chdir_ goes before the directory it entered.
  DirectExtractionTest() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_), run_(console_) {
    test::MakeDirs(dir_ / "quake/id1");
    run_.QuakeDirectory = dir_ / "quake";
    // An empty list by default. Tests that need items overwrite the file before calling Extract,
    // which works because the list is loaded during extraction and not here.
    WriteFile(dir_ / "BLDOSRT.TEX", test::TextureListFile({}));
    InitScreen(console_);
  }

  // Sets up what ExtractEntries expects for a package named on the command line. The name is given
  // without .blx, although the file carries it. A fatal entry leaves by an EndRunRequest
  // exception, which passes through to the test.
  void Extract(const std::string& name) {
    OpenCommandLinePackage(console_, run_.package, dir_ / name);
    // Lowering comes before the insert below, so the set holds the lower-case form of the name.
    LowerCaseAscii(run_.package.PackageName);
    state_.DescriptionDone = false;
    state_.ProcessedPackages.insert(run_.package.PackageName);
    ExtractEntries(run_, state_, run_.package.PackageDirectory);
  }
  std::string Work(const std::string& name) const { return dir_ / ("quake/BrlkExec/" + name); }
  std::string LogText() const { return test::LogText(console_); }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  RunContext run_;
  RunState state_;
};

// Numbers run on across definitions: WALL is tex1, floor is tex2 and the later wall is tex3.
TEST_F(DirectExtractionTest, TexturesGoToTemporaryFilesInTheListsOrder) {
  WriteFile(dir_ / "BLDOSRT.TEX", test::TextureListFile({"aaa=e1m1", "wall2=e1m2", "wall=e1m1", "zzz=e1m3"}));
  const Bytes first = test::MiptexRecord(test::Miptex{"WALL", 16, 16, 3});
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("tex", EntryType::kTextureDef,
           test::TextureLumpData({test::Miptex{"WALL", 16, 16, 3}, test::Miptex{"floor", 32, 16, 9}}))
      .Add("more", EntryType::kTextureDef, Texture("wall", 7))
      .WriteTo(dir_ / "castle.blx");
  Extract("castle");
  EXPECT_EQ(test::ReadFile(Work("temp/tex1.tmp")), first);
  // A 40-byte header, then four mip levels, each a quarter of the one before: 1 + 1/4 + 1/16 +
  // 1/64 = 85/64 of the pixels. For 32 by 16 that is 680 bytes, 720 in all.
  EXPECT_EQ(test::ReadFile(Work("temp/tex2.tmp")).size(), 40u + 32 * 16 * 85 / 64);
  EXPECT_TRUE(test::PathExists(Work("temp/tex3.tmp")));
  EXPECT_EQ(state_.TempTextureCount, 3);
  // Sorted by bytes; the later texture of a name stands in front of the earlier one, and both in
  // front of the list's own item of that name.
  EXPECT_EQ(ListedItems(run_.texture_list),
            (std::vector<std::string>{"aaa=e1m1", "floor=\\temp\\tex2.tmp", "wall2=e1m2", "wall=\\temp\\tex3.tmp",
                                      "wall=\\temp\\tex1.tmp", "wall=e1m1", "zzz=e1m3"}));
}

// Each texture goes in alone, in the order met: a bare-name item goes, and the new item stands
// where name + "=" sorts, in front of every item of that name already there.
void RegisterOneByOne(std::vector<std::string>& items, const std::string& name, int number) {
  // The binary search needs items sorted by bytes, and the insert below keeps them so. A bare name
  // is an item with no equals sign, and at most one is removed.
  const auto bare = std::lower_bound(items.begin(), items.end(), name);
  if (bare != items.end() && *bare == name) items.erase(bare);
  // The position is searched afresh, since the erase may have shifted the items. No item starting
  // with name + "=" sorts before that prefix, so the new one lands ahead of them. With wall as
  // number 1, the bare "wall" goes and "wall=\temp\tex1.tmp" lands between "wall2=e1m2" and
  // "wall=e1m1".
  items.insert(std::lower_bound(items.begin(), items.end(), name + "="),
               name + "=\\temp\\tex" + std::to_string(number) + ".tmp");
}

// Compares the list after extraction with a plain model that is updated one texture at a time. The
// names mix repeats, letter case and prefixes of one another, such as w, wal, wall, wall2 and
// wall_, where sorting with or without the equals sign gives different places.
TEST_F(DirectExtractionTest, ManyTexturesOfOneDefinitionGoInAsIfOneByOne) {
  std::vector<std::string> expected = {"aaa=e1m1", "wal=e1m4", "wall", "wall2=e1m2", "wall=e1m1", "zzz=e1m3"};
  // Has to be written before the loop, which turns expected from the starting list into the final
  // one.
  WriteFile(dir_ / "BLDOSRT.TEX", test::TextureListFile(expected));
  const std::vector<std::vector<std::string>> definitions = {
      {"WALL", "wal", "floor", "wall2", "Wall", "a", "zzzz", "wall", "w", "wall_"},
      {"wall", "b", "WAL", "zzz", "wall"}};
  PackageBuilder builder;
  int number = 0;
  for (const std::vector<std::string>& names : definitions) {
    std::vector<test::Miptex> textures;
    for (const std::string& name : names) {
      textures.push_back(test::Miptex{name, 16, 16, 1});
      // The counter starts at 1 and is not reset between definitions: the first holds ten names,
      // so the second begins at tex11.
      RegisterOneByOne(expected, LowerCased(name), ++number);
    }
    builder.Add("tex", EntryType::kTextureDef, test::TextureLumpData(textures));
  }
  builder.WriteTo(dir_ / "castle.blx");
  Extract("castle");
  EXPECT_EQ(ListedItems(run_.texture_list), expected);
}

// Read as 32 bits the second count would be 65535; taken as a signed 16-bit number it is -1 and
// ends the entry at once. Not even the temp directory may appear.
TEST_F(DirectExtractionTest, ATextureCountOfZeroOrBelowWritesNothing) {
  PackageBuilder()
      .Add("none", EntryType::kTextureDef, Bytes{0, 0, 0, 0})
      .Add("negative", EntryType::kTextureDef, Bytes{0xff, 0xff, 0, 0})  // low 16 bits: -1
      .WriteTo(dir_ / "castle.blx");
  Extract("castle");
  EXPECT_EQ(state_.TempTextureCount, 0);
  EXPECT_FALSE(test::PathExists(Work("temp")));
}

// A texture definition of `count` textures whose offsets all name the same place.
Bytes RepeatedTextureLump(std::int32_t count, std::int32_t offset, const Bytes& record = {}) {
  // Offsets count from the start of the lump. A record placed behind the table therefore begins at
  // 4 + 4 * count, while offset 0 points back at the count itself.
  ByteWriter writer;
  writer.PutI32(count);
  for (std::int32_t k = 0; k < count; ++k) writer.PutI32(offset);
  writer.PutBytes(record);
  return writer.Take();
}

// A temporary texture file is a file of the run's own: a link of its name (left by anything
// before the run) is replaced, and the file it points at stays as it was.
TEST_F(DirectExtractionTest, ATemporaryTextureReplacesALinkOfItsNameWithoutWritingThroughIt) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  const std::string victim = dir_ / "notes.txt";
  WriteFile(victim, "the player's own");
  test::MakeDirs(Work("temp"));
  ASSERT_TRUE(test::MakeSymbolicLink(victim, Work("temp/tex1.tmp")));
  const Bytes record = test::MiptexRecord(test::Miptex{"rock", 16, 16, 5});
  PackageBuilder().Add("tex", EntryType::kTextureDef, test::TextureLumpData({test::Miptex{"rock", 16, 16, 5}}))
      .WriteTo(dir_ / "p.blx");
  Extract("p");
  EXPECT_EQ(test::ReadText(victim), "the player's own");
  // is_symlink looks at the entry itself without following it, so this tells a replaced link from
  // one that was written through.
  EXPECT_FALSE(std::filesystem::is_symlink(Work("temp/tex1.tmp")));
  EXPECT_EQ(test::ReadFile(Work("temp/tex1.tmp")), record);
}

TEST_F(DirectExtractionTest, TheLargestTextureCountEndsAndLeavesThePackageReadable) {
  // 32,767 offsets of 0: every texture header is read from the lump's own first bytes. A file
  // named temp keeps the 32,767 temporary files from being made: the count is what is tested.
  test::MakeDirs(Work(""));
  // A plain file in the place of the directory makes every temporary write fail. Counting and
  // registering go on regardless, which the two checks after Extract rely on.
  WriteFile(Work("temp"), "");
  PackageBuilder()
      .Add("tex", EntryType::kTextureDef, RepeatedTextureLump(32767, 0))
      .Add("after", EntryType::kFileDef, FileDefData("still here", "after.txt"))
      .WriteTo(dir_ / "p.blx");
  Extract("p");
  EXPECT_EQ(state_.TempTextureCount, 32767);
  // The fixture's list starts empty, so each item here comes from this one entry, 32,767 being the
  // largest signed 16-bit count.
  EXPECT_EQ(ListedItems(run_.texture_list).size(), 32767u);
  // The next entry must be found at its own place, however far the reads of the previous one
  // jumped about.
  EXPECT_EQ(ReadText(Work("after.txt")), "still here");
  EXPECT_FALSE(run_.package.PackageStream->Failed());
}

TEST_F(DirectExtractionTest, OneTextureNamedManyTimesCopiesNoMoreThanTheEntryHolds) {
  const Bytes record = test::MiptexRecord(test::Miptex{"rock", 64, 64, 5});
  constexpr std::int32_t kCount = 200;
  // With 200 offsets the table ends at 4 + 800 = 804, where the single record starts.
  const Bytes lump = RepeatedTextureLump(kCount, 4 + 4 * kCount, record);
  PackageBuilder().Add("tex", EntryType::kTextureDef, lump).WriteTo(dir_ / "p.blx");
  Extract("p");
  ASSERT_EQ(state_.TempTextureCount, kCount);
  // The first copy is the texture whole; together the copies never pass the entry's size.
  EXPECT_EQ(test::ReadFile(Work("temp/tex1.tmp")), record);
  std::size_t pixels = 0;
  // Takes off the 40-byte header to leave pixel bytes. The subtraction is unsigned, so it counts
  // on every file holding at least its header.
  for (int n = 1; n <= kCount; ++n) pixels += test::ReadFile(Work("temp/tex" + std::to_string(n) + ".tmp")).size() - 40;
  // The record has 64 * 64 * 85/64 = 5440 pixel bytes and the lump 804 + 5480 = 6284 bytes. One
  // whole copy fits under the limit and a second does not, so the later files must come out short.
  EXPECT_LE(pixels, lump.size());
  EXPECT_GE(pixels, record.size() - 40);
}

// The map and its BSP are matched by the names stored in their data, without regard to case: Hall
// and hALL belong together.
TEST_F(ExtractionTest, MapsNeedRebuildingUnlessTheirPackageHoldsABspOfTheSameName) {
  PackageBuilder()
      .Add("skipped", EntryType::kMap, MapHead("skipped", 1))
      .Add("hall", EntryType::kMap, MapHead("Hall"))
      .Add("HALL", EntryType::kBspFile, Bsp("hALL"))
      .Add("tower", EntryType::kMap, MapHead("tower"))
      .Add("empty", EntryType::kMap, Bytes{})
      .WriteTo(run_.At("first.blx"));
  PackageBuilder().Add("tower", EntryType::kBspFile, Bsp("tower")).WriteTo(run_.At("second.blx"));
  EXPECT_EQ(RunPackages({"first", "second"}), 0);
  // The skipped map writes nothing and is not the first map; the BSP of the other package does
  // not count for tower; an entry of size 0 is not even listed.
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /b tower /q +map Hall");
  EXPECT_FALSE(test::PathExists(Work("maps/skipped.map")));
  // Files on disk keep the spelling stored in the entry's data, while the log shows the entry's
  // own name.
  EXPECT_TRUE(test::PathExists(Work("maps/Hall.map")));
  EXPECT_TRUE(test::PathExists(Work("maps/hALL.bsp")));
  EXPECT_TRUE(test::PathExists(Work("maps/tower.bsp")));
  const std::string log = run_.LogText();
  EXPECT_NE(log.find(Listed("         Map", "skipped") + "\n" + Listed("         Map", "hall") + "\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(kMark + "          Map " + kTriangle + " tower\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("empty"), std::string::npos);
}

// The name comes from the BSP's data, arena, and not from its entry, e2. There is no /b because
// arena2 has its BSP in the same package.
TEST_F(ExtractionTest, ABspStandingFirstNamesTheMapToLaunch) {
  PackageBuilder()
      .Add("e2", EntryType::kBspFile, Bsp("arena"))
      .Add("m", EntryType::kMap, MapHead("arena2"))
      .Add("arena2", EntryType::kBspFile, Bsp("ARENA2"))
      .WriteTo(run_.At("arena.blx"));
  EXPECT_EQ(RunPackages({"arena"}), 0);
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /q +map arena");
}

TEST_F(ExtractionTest, APackageWithoutMapsLaunchesNoMap) {
  PackageBuilder().Add("f", EntryType::kFileDef, FileDefData("x", "x.txt")).WriteTo(run_.At("files.blx"));
  EXPECT_EQ(RunPackages({"files"}), 0);
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /q");
}

TEST_F(DirectExtractionTest, APackagedProgsDatSetsTheFirstImpulse) {
  // What follows progs.dat is read as a decimal number, or as hexadecimal after "$", with outer
  // spaces and leading zeros ignored. Text that is not one whole number, or that exceeds a signed
  // 32-bit value such as 2147483648, leaves the impulse at 100.
  struct Case {
    const char* name;
    std::int16_t impulse;
  } cases[] = {
      {"PROGS.DAT  150 ", 150}, {"progs.dat", 100},   {"progs.datx", 100},      {"progs.dat $7f", 127},
      {"Progs.Dat +12", 12},    {"progs.dat 99999999999", 100},
      {"progs.dat 1 2", 100},   {"progs.dat --5", 100}, {"progs.dat $", 100},
      {"progs.dat 00000000000000000150", 150}, {"progs.dat 1", 1}, {"progs.dat 255", 255},
      {"progs.dat $00000000000000000000007F", 127}, {"progs.dat 2147483648", 100},
      {"progs.dat 000000000000000000002147483648", 100},
  };
  for (const Case& c : cases) {
    // Extract does not clear the state, so the impulse of the case before would otherwise still be
    // there.
    state_ = RunState();
    PackageBuilder().Add("progs", EntryType::kFileDef, FileDefData("program", c.name)).WriteTo(dir_ / "p.blx");
    Extract("p");
    EXPECT_EQ(state_.FirstImpulse, c.impulse) << c.name;
    // Whatever the tail of the stored name, exactly one file may appear, under the plain
    // lower-case name.
    EXPECT_EQ(test::ListTree(Work("")), "progs.dat\n") << c.name;
    EXPECT_EQ(ReadText(Work("progs.dat")), "program");
    std::remove(Work("progs.dat").c_str());
  }
}

// Unlike text that is no number, which falls back to 100, a number that reads well but lies
// outside 1 to 255 is fatal. "$100" is 256, just above the range.
TEST_F(DirectExtractionTest, AFirstImpulseThatQuakeCannotSendEndsTheRun) {
  // A client sends the impulse as one byte, and 0 means none.
  for (const char* number : {"0", "256", "70000", "-1", "-0000000000000000000000001", "-2147483648", "$100"}) {
    SCOPED_TRACE(number);
    state_ = RunState();
    console_.log.lines.clear();
    const std::string name = std::string("progs.dat ") + number + " ";
    PackageBuilder().Add("progs", EntryType::kFileDef, FileDefData("program", name)).WriteTo(dir_ / "p.blx");
    // Escape is queued ahead for the fatal path, which leaves by the exception expected below.
    terminal_.PushKeys({27});
    EXPECT_THROW(Extract("p"), EndRunRequest);
    // The first byte of a log line is its colour attribute and the text follows. The blank after
    // the number in the stored name is gone from the message.
    EXPECT_EQ(console_.log.lines.back(), std::string("\x4eInvalid first impulse for Progs.dat : ") + number +
                                             " (Quake sends 1 to 255)");
    // The number is checked before the program is written, so a refused one leaves no file.
    EXPECT_FALSE(test::PathExists(Work("progs.dat")));
  }
}

// The four length bytes, lowest first, give 0x7ffffff0, or 2,147,483,632, with only three bytes
// behind them.
TEST_F(DirectExtractionTest, AHugeFileLengthMakesNoHugeFile) {
  // The content length says two gigabytes; the package holds a few bytes.
  Bytes data = {0xf0, 0xff, 0xff, 0x7f, 'a', 'b', 'c'};
  PackageBuilder()
      .Add("big", EntryType::kFileDef, data)
      .Add("next", EntryType::kFileDef, FileDefData("fine", "fine.txt"))
      .WriteTo(dir_ / "p.blx");
  Extract("p");
  // The name lies past the end and reads as empty, so the file is only listed; nothing huge.
  EXPECT_EQ(test::ListTree(Work("")), "");
  EXPECT_NE(LogText().find(Listed("   File def.", "big")), std::string::npos);
}

// A name stored in code page 437 lands on disk in UTF-8, its content byte for byte; the next run
// clears it, and host names that have no code page 437 form too.
TEST_F(ExtractionTest, NamesBeyondAsciiLandInUtf8AndAreClearedByTheNextRun) {
  PackageBuilder()
      .Add("aesthetics", EntryType::kFileDef, FileDefData("sch\x94n \x82t\x82", "\x8Esthetik.txt"))
      .Add("deep", EntryType::kFileDef, FileDefData("x", "ch\x83teau\\salle.txt"))
      .WriteTo(run_.At("castle.blx"));
  EXPECT_EQ(RunPackages({"castle"}), 0);
  // In code page 437 the byte 8E is Ä and 83 is â. Only names are converted; the content keeps its
  // bytes 94 and 82.
  EXPECT_EQ(ReadText(Work("Ästhetik.txt")), "sch\x94n \x82t\x82");
  EXPECT_EQ(ReadText(Work("château/salle.txt")), "x");
  EXPECT_NE(run_.LogText().find(Listed("   File def.", "aesthetics")), std::string::npos);
  // These characters have no place in code page 437, so clearing must work on the host's own names
  // and not on converted ones.
  WriteFile(Work("日本.txt"), "");
  // A name of bytes that are no UTF-8, where names can be such bytes.
  if (test::Host().byte_names) WriteFile(Work("château/\xff"), "");
  PackageBuilder().Add("f", EntryType::kFileDef, FileDefData("new", "new.txt")).WriteTo(run_.At("next.blx"));
  EXPECT_EQ(RunPackages({"next"}), 0);
  // Whatever the first run and the test left is gone; BrlkExec.cfg is written by the run itself.
  EXPECT_EQ(test::ListTree(run_.Work()), "BrlkExec.cfg\nnew.txt\n");
}

// The link stands ahead of the castle map, so extra is met first. It is rebuilt first too, yet
// +map still names castle.
TEST_F(ExtractionTest, LinkedPackagesAreProcessedOnceAndSupplyNeitherMapNorDescription) {
  PackageBuilder()
      .Add("desc", EntryType::kDescription, test::DescriptionData({"Title=Castle", "", "", ""}))
      .Add("link", EntryType::kFileLink, test::FileLinkData("Extras"))
      .Add("again", EntryType::kFileLink, test::FileLinkData("extras"))
      .Add("self", EntryType::kFileLink, test::FileLinkData("castle"))
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .WriteTo(run_.At("castle.blx"));
  PackageBuilder()
      .Add("extra", EntryType::kMap, MapHead("extra"))
      .Add("desc2", EntryType::kDescription, test::DescriptionData({"Title=Extras", "", "", ""}))
      .Add("back", EntryType::kFileLink, test::FileLinkData("castle"))
      .Add("file", EntryType::kFileDef, FileDefData("linked", "linked.txt"))
      .WriteTo(run_.At("extras.blx"));
  EXPECT_EQ(RunPackages({"castle"}), 0);
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /b extra /b castle /q +map castle");
  EXPECT_EQ(ReadText(Work("linked.txt")), "linked");
  const std::string log = run_.LogText();
  // Links to a package already processed, be it again, self or back, are listed and nothing more.
  // Extras and extras count as one package, and the log keeps the spelling of the link.
  EXPECT_NE(log.find(Listed("   File link", "link") + "\n\nProcessing linked Extras.blx...\n" + kMark +
                     "          Map " + kTriangle + " extra\n" + Listed(" Description", "desc2") + "\n" +
                     Listed("   File link", "back") + "\n" + Listed("   File def.", "file") +
                     "\nLinked file process O.K.\n\n" + Listed("   File link", "again") + "\n" +
                     Listed("   File link", "self") + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(static_cast<std::uint8_t>(run_.LogLines()[5][0]), log_attr::kLinked);
}

TEST_F(ExtractionTest, AMissingLinkedPackageAsksWhetherToGoOn) {
  PackageBuilder()
      .Add("link", EntryType::kFileLink, test::FileLinkData("missing"))
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .WriteTo(run_.At("castle.blx"));
  // Has to be queued before RunPackages adds its Enter, since the question comes up before the end
  // of the log.
  run_.Keys().PushKeys({'y'});
  EXPECT_EQ(RunPackages({"castle"}), 0);
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /b castle /q +map castle");
  EXPECT_NE(run_.LogText().find("Processing linked missing.blx...\n"
                                "File not found. This file is probably required for playing correctly.\n"
                                "But you can try ignoring this error and going on. Do you want to go on ? Y/N\n\n"),
            std::string::npos);
}

TEST_F(ExtractionTest, AnyOtherAnswerThanYesIsFatal) {
  PackageBuilder().Add("link", EntryType::kFileLink, test::FileLinkData("missing")).WriteTo(run_.At("castle.blx"));
  // Escape stands where RunPackages would queue Enter, so this test calls Run directly.
  run_.Keys().PushKeys({'n', 27});
  // A run that ends on a fatal error still returns 0; the stop shows only in the exit line.
  EXPECT_EQ(run_.Run({"castle"}), 0);
  EXPECT_EQ(run_.ExitLine(), "BL.BAT /stop");
  EXPECT_EQ(run_.LogLines().back(), "\x4e No");
}

TEST_F(ExtractionTest, FatalEntriesStopTheRun) {
  struct Case {
    std::uint16_t type;
    Bytes data;
    std::string message;
  } cases[] = {
      {2, Bytes(65456, ' '), "QuakeC patch is too large (>64kb)"},
  };
  for (const Case& c : cases) {
    // 65456 bytes is one more than the largest patch accepted, which a later test covers with
    // 65455.
    PackageBuilder().AddTyped("big", c.type, c.data).WriteTo(run_.At("bad.blx"));
    run_.Keys().PushKeys({27});
    EXPECT_EQ(run_.Run({"bad"}), 0);
    EXPECT_EQ(run_.ExitLine(), "BL.BAT /stop");
    // Skips the attribute byte in front of the message.
    EXPECT_EQ(run_.LogLines().back().substr(1), c.message);
  }
}

// No key is queued: the warning does not stop extraction, and Extract returns normally.
TEST_F(DirectExtractionTest, AnUnknownEntryTypeIsWarnedAboutAndSkipped) {
  PackageBuilder().AddTyped("odd", 8, test::ToBytes("data")).WriteTo(dir_ / "p.blx");
  Extract("p");
  EXPECT_EQ(console_.log.lines.back(), "\x5eWarning : entry 'odd' is of unknown type");
}

TEST_F(DirectExtractionTest, APatchOfTheLargestSizeIsKeptWhole) {
  const std::string text(65455, 'x');
  PackageBuilder().Add(std::string(52, 'p'), EntryType::kQuakeCPatch, test::ToBytes(text)).WriteTo(dir_ / "p.blx");
  Extract("p");
  ASSERT_EQ(state_.PatchList.size(), 1u);
  EXPECT_EQ(state_.PatchList[0].name, std::string(52, 'p'));
  EXPECT_EQ(state_.PatchList[0].text, text);
}

// Names that would leave the working directory, or put a command or an option into the exit line.
TEST_F(DirectExtractionTest, HostileNamesWriteNothingAnywhere) {
  const char* map_names[] = {"../x", "..\\x", "\\abs", "/abs", "c:x", "a/../..", "&del *.*", "a;rm -rf", "a|b", "$(x)", "`x`",
                             "-fast", "-game"};
  const char* file_names[] = {"\\x.txt",      "/tmp/x.txt",   "../x.txt", "..\\x.txt", "a/../../x.txt",
                              "C:\\x.txt",   "sub\\..\\..\\x", "..",       "progs.dat/../../x"};
  PackageBuilder builder;
  for (const char* name : map_names) {
    builder.Add(name, EntryType::kMap, MapHead(name));
    builder.Add(name, EntryType::kBspFile, Bsp(name));
  }
  for (const char* name : file_names) builder.Add(name, EntryType::kFileDef, FileDefData("bad", name));
  builder.WriteTo(dir_ / "p.blx");
  // Taken after the package is written, so the comparison sees only what Extract adds. The listing
  // includes directories, so the working directory must not be created either.
  const std::string before = test::ListTree(dir_.Path());
  Extract("p");
  EXPECT_EQ(test::ListTree(dir_.Path()), before);
  EXPECT_EQ(state_.FirstMapName, "");
  // -1 is the value when no program has set an impulse. The last file name begins with progs.dat,
  // but being refused as a path it must not set one.
  EXPECT_EQ(state_.FirstImpulse, -1);
  EXPECT_EQ(run_.ExitArguments, "");
  // One line for each entry, 2 * 13 + 9 = 35, so every refused entry is listed and none adds a
  // further message.
  EXPECT_EQ(console_.log.lines.size(), 2 * std::size(map_names) + std::size(file_names));
}

TEST_F(DirectExtractionTest, ATextureDefinitionNeedsTheTextureList) {
  // Removes the list the fixture wrote. Its absence is noticed only when a texture definition is
  // met.
  std::remove((dir_ / "BLDOSRT.TEX").c_str());
  PackageBuilder().Add("tex", EntryType::kTextureDef, Texture("wall")).WriteTo(dir_ / "p.blx");
  terminal_.PushKeys({27});
  EXPECT_THROW(Extract("p"), EndRunRequest);
  EXPECT_EQ(console_.log.lines.back(), "\x4eTexture list not found (file BLDOSRT.TEX)");
}

TEST_F(DirectExtractionTest, AStoredCapacityBelowTheItemCountStillLoadsEveryItem) {
  // The second argument is the capacity stored in the file, 1 here against three items; the items
  // themselves must decide how many are read.
  WriteFile(dir_ / "BLDOSRT.TEX", test::TextureListFile({"a=e1m1", "b=e1m2", "c=e1m3"}, 1));
  PackageBuilder().Add("tex", EntryType::kTextureDef, Texture("bb")).WriteTo(dir_ / "p.blx");
  Extract("p");
  EXPECT_EQ(ListedItems(run_.texture_list),
            (std::vector<std::string>{"a=e1m1", "b=e1m2", "bb=\\temp\\tex1.tmp", "c=e1m3"}));
}

// Clears the directory with a console of its own; the log that the clearing wrote.
std::string ClearDirectory(const std::string& path) {
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  // The qualified name picks the function under test and not this helper of the same name.
  bldosrt::ClearDirectory(console, path);
  return test::LogText(console);
}

TEST(ClearDirectory, RemovesEverythingButNeverFollowsALink) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  test::TempDir dir;
  test::MakeDirs(dir / "outside/keep");
  WriteFile(dir / "outside/keep/file", "kept");
  test::MakeDirs(dir / "work/maps/deep/deeper");
  WriteFile(dir / "work/.hidden", "");
  WriteFile(dir / "work/maps/deep/deeper/x.map", "");
  WriteFile(dir / "work/maps/.h", "");
  ASSERT_TRUE(test::MakeSymbolicLink(dir / "outside", dir / "work/maps/link"));
  ASSERT_TRUE(test::MakeSymbolicLink(dir / "outside/keep/file", dir / "work/filelink"));
  // The path ends in a backslash, the form the code under test is given. The directory goes as
  // well as its contents, hidden files included.
  ClearDirectory(dir / "work\\");
  EXPECT_FALSE(test::PathExists(dir / "work"));
  // Both links lead here, one to the directory and one to the file, so a followed link would show
  // as a missing entry.
  EXPECT_EQ(test::ListTree(dir / "outside"), "keep/\nkeep/file\n");
}

// Names listed from the old working directory are host names: a "\" in one is no separator.
TEST(ClearDirectory, ListedNamesAreRemovedAsTheyStandNeverAsPaths) {
  if (!test::Host().backslash_in_names) GTEST_SKIP() << test::kNoBackslashInNames;
  test::TempDir dir;
  test::MakeDirs(dir / "quake/sandbox/inner");
  WriteFile(dir / "quake/victim.txt", "kept");
  WriteFile(dir / "quake/sandbox/inner/file", "kept");
  WriteFile(dir / "quake/maps.txt", "kept");
  // This is one directory whose name contains a backslash. Taken as a path it would lead from
  // BrlkExec up to quake/sandbox, and the other names below likewise reach sandbox, victim.txt or
  // maps.txt.
  test::MakeDirs(dir / "quake/BrlkExec/..\\sandbox");
  test::MakeDirs(dir / "quake/BrlkExec/maps/..\\..\\sandbox");
  WriteFile(dir / "quake/BrlkExec/..\\victim.txt", "old");
  WriteFile(dir / "quake/BrlkExec/maps/..\\..\\victim.txt", "old");
  WriteFile(dir / "quake/BrlkExec/..\\sandbox/..\\..\\maps.txt", "old");
  // In the argument the backslashes are separators, unlike those in listed names. An empty log
  // means that every removal went through without a message.
  EXPECT_EQ(ClearDirectory(dir / "quake\\BrlkExec\\"), "");
  EXPECT_EQ(test::ListTree(dir / "quake"), "maps.txt\nsandbox/\nsandbox/inner/\nsandbox/inner/file\nvictim.txt\n");
}

TEST(ClearDirectory, AWorkingDirectoryThatIsALinkIsRemovedAsAnEntry) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  test::TempDir dir;
  test::MakeDirs(dir / "elsewhere/sub");
  WriteFile(dir / "elsewhere/sub/file", "kept");
  ASSERT_TRUE(test::MakeSymbolicLink(dir / "elsewhere", dir / "BrlkExec"));
  // Here the top directory is itself the link: the link is removed, and the tree it points at
  // keeps its contents.
  ClearDirectory(dir / "BrlkExec\\");
  EXPECT_FALSE(test::PathExists(dir / "BrlkExec"));
  EXPECT_EQ(test::ListTree(dir / "elsewhere"), "sub/\nsub/file\n");
}

TEST(ClearDirectory, AMissingDirectoryIsNoFailure) {
  test::TempDir dir;
  // Nothing is thrown, and the missing directory is not created along the way.
  ClearDirectory(dir / "missing\\");
  EXPECT_EQ(test::ListTree(dir.Path()), "");
}

}  // namespace
}  // namespace bldosrt
