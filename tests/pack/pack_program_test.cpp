/*
 * Runs the packer inside the test's process through `Pack` and checks its exit code, its printed
 * text and the package it leaves, which `Directory` and `DataOf` read back with the run-time's
 * reader. The expected codes are 2 for a command line that makes no sense, 1 for an input or
 * package that cannot be packed, and 0 for success. Arguments are relative names because the
 * fixture makes a fresh temporary folder current, with `castle.qc` already in it. Refusals are
 * paired with a look at the folder, so that a failed run is seen to leave no output or to keep an
 * older one.
 */
#include "pack/pack_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pack/pack_fixture.h"
#include "platform/byte_cursor.h"
#include "textures/bsp_writer.h"

namespace bldosrt::test {
namespace {

constexpr const char* kPatch = "void() Hello = { bprint(\"Hello.\\n\"); };\r\n";

class PackProgramTest : public PackTest {
 protected:
  // The base fixture has created the folder by the time this body runs, so a test can name
  // `castle.qc` without writing it.
  PackProgramTest() { WriteFile(dir_ / "castle.qc", kPatch); }
};

// The two spellings of an option, `--file X` and `--file=X`, must behave alike.
// `--file=castle.qc=` is cut at its first equals sign, which leaves the value `castle.qc=` with an
// empty NAME, and the message quotes it in the two-word form. `--quake` counts as given twice even
// though both values agree.
TEST_F(PackProgramTest, UsageErrorsExitWith2AndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "no OUTPUT.blx given"},
      {{"out.blx"}, "nothing to pack: no INPUT, --file or --link given"},
      {{"out.blx", "castle.wav"}, "castle.wav: not an input of a package (.map, .bsp, .qc or .txt)"},
      {{"out.txt", "castle.qc"}, "out.txt: the output is a .blx file"},
      {{"--bogus", "out.blx", "castle.qc"}, "unknown option --bogus"},
      {{"out.blx", "castle.qc", "--wad"}, "--wad needs a value"},
      {{"out.blx", "--file", "castle.qc"}, "--file castle.qc: give SOURCE=NAME"},
      {{"out.blx", "--file=castle.qc="}, "--file castle.qc=: give SOURCE=NAME"},
      {{"--quake", "q", "--quake=q", "out.blx", "castle.qc"}, "--quake is given twice"},
  };
  for (const Case& c : cases) {
    const PackResult result = Pack(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << c.message;
    // The whole error text is compared, so the hint about `--help` must follow the message and
    // nothing else may be printed.
    EXPECT_EQ(result.err, "bldosrt-pack: " + c.message + "\nTry 'bldosrt-pack --help' for more information.\n");
    EXPECT_FALSE(PathExists(dir_ / "out.blx")) << c.message;
  }
}

TEST_F(PackProgramTest, HelpAndVersion) {
  const PackResult help = Pack({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: bldosrt-pack [--quake DIR]")) << help.out;
  const PackResult version = Pack({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("bldosrt-pack ") + BLDOSRT_VERSION + "\n");
}

// These faults lie in what the arguments name, not in how they are put, so the code is 1 and no
// usage hint follows.
TEST_F(PackProgramTest, InputFaultsExitWith1NamingTheFileAndWriteNothing) {
  WriteQuake();
  // One byte over the limit of 65,455; `edge.qc` below is exactly at it and must pack.
  WriteFile(dir_ / "big.qc", std::string(65456, ' '));
  WriteFile(dir_ / "edge.qc", std::string(65455, ' '));
  WriteFile(dir_ / "broken.qc", "void() Hello = {\r\n  bprint(1; bprint(2);\r\n};\r\n");
  // Long enough to hold a WAD header, so it is the magic that gets it refused and not its length.
  WriteFile(dir_ / "bad.wad", "WAD3 and more than twelve bytes");
  // A sample BSP that differs from an accepted one in its version number alone.
  BspImage v30 = SampleLumps(TextureLumpData({}));
  v30.version = 30;
  WriteFile(dir_ / "v30.bsp", BuildBsp(v30));
  // The map name comes from the file name, and `longname1` has nine characters, one too many.
  WriteFile(dir_ / "longname1.bsp", BuildBsp(SampleLumps(TextureLumpData({}))));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"missing.qc"}, "missing.qc: cannot be read: No such file or directory"},
      {{"big.qc"}, "big.qc: is larger than 65,455 bytes, the most a QuakeC patch may hold"},
      {{"--wad", "bad.wad", "castle.qc"}, "bad.wad: is not a WAD2 file"},
      {{"v30.bsp"}, "v30.bsp: is a BSP of version 30, not 29"},
      {{"longname1.bsp"}, "longname1.bsp: the map name longname1 is not 1 to 8 characters long"},
      {{"--quake", "quake", "broken.qc"}, "broken.qc:2: Sorry, a compile error occured (#"},
      {{"--quake", "nowhere", "castle.qc"}, "nowhere: holds no Quake maps in id1"},
      {{"--link", "../armoury", "castle.qc"}, "--link ../armoury: a linked package is named without directory"},
  };
  // Besides the parent directory, an absolute path and a drive letter, the list has device names,
  // which count in any case, in a subfolder and with an extension (`maps/NUL.txt`). `a/../../x`
  // starts harmlessly but steps up once more than it went down, ending at `../x`.
  for (const std::string name : {"../x", "/etc/x", "C:x", "con", "maps/NUL.txt", "a/../../x"}) {
    const PackResult result = Pack({"out.blx", "--file", "castle.qc=" + name});
    EXPECT_EQ(result.exit_code, 1) << name;
    EXPECT_NE(result.err.find("bldosrt-pack: castle.qc: the name " + name + " would leave the working directory"),
              std::string::npos)
        << result.err;
  }
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"out.blx"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const PackResult result = Pack(arguments);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    // Only the start is compared, since a compile error goes on with a number and text that the
    // case leaves open.
    EXPECT_TRUE(result.err.starts_with("bldosrt-pack: " + c.message)) << result.err;
    // One newline means one line of error: no second fault reported and no usage hint.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(PathExists(dir_ / "out.blx")) << c.message;
  }
  // Has to come last, because it writes the `out.blx` that the loop above expects to be absent.
  EXPECT_EQ(Pack({"out.blx", "edge.qc"}).exit_code, 0);
}

// A second description is a fault of the command line and gives 2, while too many entries or too
// long a map name gives 1.
TEST_F(PackProgramTest, WhatAPackageCannotHoldIsRefusedAndNothingWritten) {
  WriteFile(dir_ / "one.txt", "Title                   : One\r\n");
  WriteFile(dir_ / "two.txt", "Title                   : Two\r\n");
  const PackResult two = Pack({"out.blx", "one.txt", "castle.qc", "two.txt"});
  EXPECT_EQ(two.exit_code, 2);
  EXPECT_TRUE(two.err.starts_with("bldosrt-pack: two.txt: a package holds one description, and one is given already\n"))
      << two.err;
  std::vector<std::string> arguments = {"out.blx"};
  // The same source is packed under 1,024 different names, `copy0.qc` to `copy1023.qc`, one more
  // than a package holds; dropping the last argument then lands exactly on the limit.
  for (int i = 0; i < 1024; ++i) arguments.push_back("--file=castle.qc=copy" + std::to_string(i) + ".qc");
  const PackResult many = Pack(arguments);
  EXPECT_EQ(many.exit_code, 1);
  EXPECT_EQ(many.err, "bldosrt-pack: out.blx: cannot be written: a package holds at most 1023 entries, not 1024\n");
  arguments.pop_back();
  EXPECT_EQ(Pack(arguments).exit_code, 0) << "1,023 entries are held";
  EXPECT_EQ(Directory("out.blx").size(), 1023u);
  WriteFile(dir_ / "toolongname.map", "{\n\"classname\" \"worldspawn\"\n}\n");
  // Another output name is needed here, since `out.blx` exists by now and could not show that
  // nothing was written.
  const PackResult long_name = Pack({"other.blx", "toolongname.map"});
  EXPECT_EQ(long_name.exit_code, 1);
  EXPECT_EQ(long_name.err, "bldosrt-pack: toolongname.map: the map name toolongname is not 1 to 8 characters long\n");
  EXPECT_FALSE(PathExists(dir_ / "other.blx"));
}

// The number after `progs.dat` is the first impulse. 0 and 256 are the nearest values outside the
// range, and the upper-case name shows that the check does not depend on case.
TEST_F(PackProgramTest, AFirstImpulseThatQuakeCannotSendIsRefused) {
  for (const std::string name : {"progs.dat 0", "progs.dat 256", "PROGS.DAT -3"}) {
    const PackResult result = Pack({"out.blx", "--file", "castle.qc=" + name});
    EXPECT_EQ(result.exit_code, 1) << name;
    EXPECT_NE(result.err.find("is not one that Quake sends (1 to 255)"), std::string::npos) << result.err;
  }
}

TEST_F(PackProgramTest, EveryKindOfEntryLandsInCommandLineOrder) {
  WriteFile(dir_ / "readme.src", "Welcome.\r\n");
  WriteFile(dir_ / "own.dat", QuakeLikeBase().Build());
  // The output stands after an option here, so it is recognised without being the first argument.
  const PackResult result = Pack({"--file", "readme.src=castle/readme.txt", "castle.blx", "castle.qc",
                                  "--file=own.dat=progs.dat 150", "--link", "Armoury.BLX"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // A file entry is named by the last part of its target without extension, so `castle/readme.txt`
  // gives `readme` and `progs.dat 150` gives `progs`. The link loses `.BLX` but keeps its
  // capitals.
  EXPECT_EQ(EntryList("castle.blx"), (std::vector<std::string>{"5 readme", "2 castle", "5 progs", "7 Armoury"}));
  const std::vector<PackageEntry> directory = Directory("castle.blx");
  // The full target name, folder included, is kept in the entry's data, as the directory shows
  // just `readme`.
  EXPECT_EQ(DataOf("castle.blx", directory[0]), FileDefData("Welcome.\r\n", "castle/readme.txt"));
  EXPECT_EQ(DataOf("castle.blx", directory[1]), ToBytes(kPatch));
  const Bytes program = ReadFile(dir_ / "own.dat");
  EXPECT_EQ(DataOf("castle.blx", directory[2]), FileDefData(std::string(program.begin(), program.end()), "progs.dat 150"));
  EXPECT_EQ(DataOf("castle.blx", directory[3]), FileLinkData("Armoury"));
  // The patch was compiled onto the packaged program: no note that it went unchecked.
  EXPECT_EQ(result.out.find("unchecked"), std::string::npos) << result.out;
  EXPECT_EQ(ListTree(dir_.Path()), "castle.blx\ncastle.qc\nown.dat\nreadme.src\n") << "the check leaves no file";
}

TEST_F(PackProgramTest, PatchesWithoutABaseProgramArePackedUncheckedWithALine) {
  // Text that could not compile: the exit code of 0 shows that the check was skipped, there being
  // neither `--quake` nor a packed `progs.dat` to compile onto.
  WriteFile(dir_ / "broken.qc", "this is no QuakeC");
  const PackResult result = Pack({"out.blx", "broken.qc"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("bldosrt-pack: the QuakeC patches are packed unchecked"), std::string::npos) << result.out;
}

TEST_F(PackProgramTest, TheOutputIsRefusedAmongTheInputsAndAnOldOneStaysOnFailure) {
  WriteFile(dir_ / "out.blx", "an older package");
  const PackResult among = Pack({"out.blx", "--file", "out.blx=copy.blx"});
  EXPECT_EQ(among.exit_code, 2);
  EXPECT_EQ(among.err.substr(0, among.err.find('\n')), "bldosrt-pack: out.blx: the output is one of the inputs");
  // This run fails on its input, after which the older package must still hold its old bytes.
  EXPECT_EQ(Pack({"out.blx", "missing.qc"}).exit_code, 1);
  EXPECT_EQ(ReadText(dir_ / "out.blx"), "an older package");
  EXPECT_EQ(ListTree(dir_.Path()), "castle.qc\nout.blx\n") << "no temporary file stays behind";
  ASSERT_EQ(Pack({"out.blx", "castle.qc"}).exit_code, 0);
  EXPECT_EQ(EntryList("out.blx"), (std::vector<std::string>{"2 castle"}));
}

// A room of one brush whose faces use the textures given, in the standard format.
std::string RoomMap(const std::string& wad_key, const std::string& wall, const std::string& floor) {
  // Six planes bound a cube of 64 units. The four upright ones take `wall`; the top and the bottom
  // both take `floor`.
  return "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + wad_key + "\"\n{\n"
         "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) " + wall + " 0 0 0 1 1\n"
         "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) " + wall + " 0 0 0 1 1\n"
         "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) " + wall + " 0 0 0 1 1\n"
         "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) " + wall + " 0 0 0 1 1\n"
         "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) " + floor + " 0 0 0 1 1\n"
         "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) " + floor + " 0 0 0 1 1\n}\n}\n";
}

TEST_F(PackProgramTest, AMapsTexturesComeFromTheWadsItNamesOrThoseGiven) {
  WriteQuake();
  MakeDirs(dir_ / "maps/wads");
  // The fill value tells which WAD a texture came from: brick is 3 here and 9 in `given.wad`.
  // `ground1_6` is also in Quake, so it must not be copied into the package.
  WriteFile(dir_ / "maps/wads/own.wad", WadFileData({Miptex{"brick", 16, 16, 3}, Miptex{"ground1_6", 16, 16, 4}}));
  WriteFile(dir_ / "given.wad", WadFileData({Miptex{"brick", 16, 16, 9}}));
  // The WAD names count from the map's own folder, and the upper-case `BRICK` must find `brick`.
  // In the last case `--wad` replaces these WADs and no `--quake` is given, so `ground1_6` is
  // found nowhere although `own.wad` has it.
  WriteFile(dir_ / "maps/hall.map", RoomMap("wads/missing.wad; wads/own.wad", "BRICK", "ground1_6"));
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;
    std::string err;
    std::uint8_t first_pixel;  // of brick in the package
  } cases[] = {
      {"the map's own WADs, a missing one noted", {"--quake", "quake", "out.blx", "maps/hall.map"}, 0,
       "bldosrt-pack: maps/hall.map: the WAD maps/wads/missing.wad that it names is not there; its textures are looked "
       "for in the others\nbldosrt-pack: wrote out.blx: 2 entries, 1 texture of its own\n",
       "", 3},
      {"--wad instead of them", {"--quake", "quake", "--wad", "given.wad", "out.blx", "maps/hall.map"}, 0,
       "bldosrt-pack: wrote out.blx: 2 entries, 1 texture of its own\n", "", 9},
      {"a texture found nowhere", {"--wad", "given.wad", "out.blx", "maps/hall.map"}, 1, "",
       "bldosrt-pack: maps/hall.map: the texture ground1_6 that it uses is in no WAD nor in a linked package\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the package of an earlier case would still be there when the failing case
    // checks that none was written.
    std::filesystem::remove(dir_ / "out.blx");
    const PackResult result = Pack(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    if (c.exit_code != 0) {
      EXPECT_FALSE(PathExists(dir_ / "out.blx"));
      continue;
    }
    // The textures stand before the map that uses them, which is why entry 0 is read below.
    EXPECT_EQ(EntryList("out.blx"), (std::vector<std::string>{"4 textures", "1 hall"}));
    const Bytes definition = DataOf("out.blx", Directory("out.blx")[0]);
    EXPECT_EQ(definition, TextureLumpData({Miptex{"brick", 16, 16, c.first_pixel}}));
  }
}

// The BSP entry's encapsulated BSP: its header follows the 13-byte head.
std::optional<BspContents> PackedBsp(const Bytes& entry_data) {
  // The data must be at least 13 bytes long for this cut; the result is empty when what follows
  // does not read as a BSP.
  return ReadBspContents(std::span(entry_data).subspan(13));
}
std::int32_t TextureLumpOffset(const Bytes& entry_data) {
  // Past the head come the 4-byte version and the lump table of 8 bytes a lump, offset first.
  // Textures are lump 2, so the offset is read at byte 13 + 4 + 16 = 33. It is taken as signed
  // because a negative value marks a lump that was left out.
  return static_cast<std::int32_t>(DecodeU32(entry_data.data() + 13 + 4 + 8 * 2));
}

TEST_F(PackProgramTest, ABspLeavesOutItsTextureLumpWhenQuakeOrAWadHoldsEveryTexture) {
  WriteQuake();
  WriteFile(dir_ / "own.wad", WadFileData({Miptex{"stone1", 16, 16, 7}}));
  // The empty slot in the middle must keep its place in the list of names, where it appears as a
  // line holding the byte 1.
  const Bytes quake_only = TextureLumpWithSlots({Miptex{"ground1_6", 16, 16, 60}, std::nullopt, Miptex{"*water0", 16, 16, 120}});
  const Bytes with_own = TextureLumpData({Miptex{"wall14_5", 16, 16, 80}, Miptex{"stone1", 16, 16, 7}});
  // A single texture that is found nowhere keeps the whole lump in the BSP, `wall14_5` included,
  // and no texture entry is made.
  const Bytes with_unknown = TextureLumpData({Miptex{"wall14_5", 16, 16, 80}, Miptex{"secret", 16, 16, 9}});
  struct Case {
    const char* what;
    Bytes lump;
    bool left_out;
    std::string names;
    std::vector<std::string> entries;
  } cases[] = {
      {"Quake's textures", quake_only, true, "ground1_6\r\n\x01\r\n*water0\r\n", {"3 tower"}},
      {"one of the WAD", with_own, true, "wall14_5\r\nstone1\r\n", {"4 textures", "3 tower"}},
      {"one found nowhere", with_unknown, false, "", {"3 tower"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "tower.bsp", BuildBsp(SampleLumps(c.lump)));
    const PackResult result = Pack({"--quake", "quake", "--wad", "own.wad", "out.blx", "tower.bsp"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(EntryList("out.blx"), c.entries);
    const std::vector<PackageEntry> directory = Directory("out.blx");
    // The BSP is the last entry whether or not a texture entry stands before it.
    const Bytes data = DataOf("out.blx", directory.back());
    const std::optional<BspContents> original = ReadBspContents(BuildBsp(SampleLumps(c.lump)));
    ASSERT_TRUE(original);
    if (c.left_out) {
      const std::int32_t offset = TextureLumpOffset(data);
      ASSERT_LT(offset, 0);
      // The negated offset counts from the BSP's header, so the head's 13 bytes are added: an
      // offset of -100 would put the names at byte 113. They run to the end of the entry, one line
      // for each slot in slot order.
      const std::size_t block = 13 + static_cast<std::size_t>(-offset);
      EXPECT_EQ(std::string(data.begin() + block, data.end()), c.names);
    } else {
      const std::optional<BspContents> packed = PackedBsp(data);
      ASSERT_TRUE(packed);
      EXPECT_EQ(packed->lumps, original->lumps);
      EXPECT_NE(result.out.find("tower.bsp: packed with its textures"), std::string::npos) << result.out;
    }
  }
}

}  // namespace
}  // namespace bldosrt::test
