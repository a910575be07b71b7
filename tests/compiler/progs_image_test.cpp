// The program image: the base program loaded into its work files, looked up by name, and written
// back as a new progs.dat.

#include <gtest/gtest.h>

#include "compiler/progs_image.h"
#include "compiler/qc_codes.h"
#include "compile_fixture.h"
#include "install/quake_files.h"

namespace bldosrt::test {
namespace {

// The type number of a float in a progs.dat definition.
constexpr std::uint16_t kFloat = 2;

// Returned by value, so each test can add to its own builder before it calls Build().
ProgsBuilder SmallProgram() {
  ProgsBuilder base;
  // 0x40000000 is the float 2.0; a value other than zero shows whether the globals really come
  // back.
  base.Global("health_bonus", kFloat, {0x40000000});
  base.Field("health", kFloat);
  base.Field("origin", 3);
  base.Function("PlayerPreThink");
  return base;
}

// Load() fills an image directly for the tests of lookup and writing. The tests of a whole run go
// through CompilePatches, Compiled or Failure instead.
class ProgsImageTest : public CompileTest {
 protected:
  // Loads the program into the image, its definitions indexed unless `index` is false.
  void Load(ProgsImage& image, const Bytes& program, bool index = true) {
    WriteFile(dir_ / "base.dat", program);
    ReadStream source;
    // ASSERT leaves Load() alone and not the calling test. The stream closes when Load() returns,
    // so what the tests read afterwards has to come from the image itself.
    ASSERT_TRUE(source.Open(dir_ / "base.dat"));
    LoadProgs(console_, image, source);
    if (index) IndexBaseDefs(console_, image);
  }
};

// Everything of the base program comes back where it was: only "IMMEDIATE" joins the strings.
void ExpectSameProgram(const ProgsFile& base, const ProgsFile& out) {
  EXPECT_EQ(out.version, 6);
  EXPECT_EQ(out.crc, base.crc);
  EXPECT_EQ(out.statements, base.statements);
  // For definitions, fields and functions just the counts are compared; statements, globals and
  // strings are compared in full.
  EXPECT_EQ(out.defs.size(), base.defs.size());
  EXPECT_EQ(out.fields.size(), base.fields.size());
  EXPECT_EQ(out.functions.size(), base.functions.size());
  EXPECT_EQ(out.globals, base.globals);
  // Nine letters and the closing NUL make ten bytes; the explicit length keeps the NUL in the
  // std::string.
  EXPECT_EQ(out.strings, base.strings + std::string("IMMEDIATE\0", 10));
  EXPECT_EQ(out.entityfields, base.entityfields);
}

TEST_F(ProgsImageTest, AProgramFromInsideAnArchiveWithItsLumpsInAnotherOrderComesBackInLumpOrder) {
  ProgsBuilder builder = SmallProgram();
  builder.PadStrings(4001);
  // The list gives the order in which the lumps are stored, here strings (4) and globals (5)
  // first. A reader that assumed the usual order instead of using the header's offsets would mix
  // them up.
  const Bytes base_bytes = builder.Build({4, 5, 3, 2, 1, 0});
  const ProgsFile base = ReadProgs(base_bytes);
  MakeDirs(dir_ / "quake/id1");
  // The 123 bytes of another file come first, so progs.dat does not begin at position 0. The
  // offsets in its header count from its own start and have to be added to that position.
  WriteFile(dir_ / "quake/id1/pak0.pak", PakArchive({{"maps/other.bsp", Bytes(123, 7)}, {"progs.dat", base_bytes}}));
  std::unique_ptr<ReadStream> source = FindQuakeFile(console_, dir_ / "quake", "progs.dat");
  ASSERT_NE(source->Position(), 0);
  MakeDirs(dir_ / "out");
  // The whole compile runs but adds no definition or statement, so each difference from the base
  // would come from loading and writing.
  patches_.push_back({"only", "  // nothing but comments\r\n /* and blanks */ \t"});
  CompilePatches(console_, patches_, *source, Out(), bindings_, 100);

  const Bytes out_bytes = ReadFile(Out());
  const ProgsFile out = ReadProgs(out_bytes);
  ExpectSameProgram(base, out);
  EXPECT_EQ(out.counts[4], 4001 + 10);
  // The header is fifteen 4-byte numbers: version, checksum, an offset and a count for each of the
  // six lumps, and the entity field count. 15 * 4 = 60.
  EXPECT_EQ(out.offsets[0], 60);
  for (std::size_t i = 1; i < 6; ++i) {
    EXPECT_EQ(out.offsets[i] % 4, 0) << "lump " << i;
    EXPECT_GT(out.offsets[i], out.offsets[i - 1]) << "lump " << i;
  }
  // 4,011 bytes of strings are followed by one zero byte up to the next multiple of 4.
  EXPECT_EQ(out.offsets[5] - out.offsets[4], 4012);
  // Globals are the last lump, four bytes each, and the file ends with them without padding.
  EXPECT_EQ(out_bytes.size(), static_cast<std::size_t>(out.offsets[5] + out.counts[5] * 4));
  EXPECT_EQ(WorkFilesLeft(), 0);
  // The start message is still the last line of the log, so the run reported nothing after it.
  EXPECT_EQ(console_.log.lines.back().substr(1), "Compiling...");
}

TEST_F(ProgsImageTest, AStringsLumpOf4001BytesIsFollowedByThreeZeroBytes) {
  ProgsImage image;
  Load(image, SmallProgram().Build(), false);
  // Has to come before AddString, which goes on from the StringsSize set here.
  SetCountersFromHeader(image);
  while (image.StringsSize < 4001) AddString(image, std::string(std::min(100, 4000 - image.StringsSize), 'x'));
  // Each string added is its letters and a NUL. From a size of 3,950, for example, the last step
  // adds 50 letters and the NUL and lands on 4,001.
  ASSERT_EQ(image.StringsSize, 4001);
  WriteProgs(image, dir_ / "plain.dat");
  const Bytes out_bytes = ReadFile(dir_ / "plain.dat");
  const ProgsFile out = ReadProgs(out_bytes);
  // The count is the true size without the padding, which shows just in the start of the next
  // lump: 4,001 rounds up to 4,004.
  EXPECT_EQ(out.counts[4], 4001);
  EXPECT_EQ(out.offsets[5] - out.offsets[4], 4004);
  for (int i = 4001; i < 4004; ++i) EXPECT_EQ(out_bytes[static_cast<std::size_t>(out.offsets[4] + i)], 0);
}

TEST_F(ProgsImageTest, AmongNamesEqualButForCaseTheHighestOffsetIsFound) {
  ProgsBuilder builder;
  // The highest offset stands in the middle of the three, so taking the first or the last
  // definition would both give a wrong answer.
  builder.DefineAt("FOO", kFloat, 30);
  builder.DefineAt("Foo", kFloat, 200);
  builder.DefineAt("fOo", kFloat, 90);
  for (int i = 0; i < 40; ++i) builder.Global("name" + std::to_string(i), kFloat);
  ProgsImage image;
  Load(image, builder.Build());
  DefRecord found;
  ASSERT_TRUE(FindBaseDef(image, "foo", found));
  EXPECT_EQ(found.offset, 200);
  // The record leads to the spelling in the base, not to the one searched for.
  EXPECT_EQ(ReadName(image, found.name), "Foo");
  ASSERT_TRUE(FindBaseDef(image, "NAME17", found));
  EXPECT_EQ(ReadName(image, found.name), "name17");
  EXPECT_FALSE(FindBaseDef(image, "name40", found));
  EXPECT_FALSE(FindBaseDef(image, "", found));
}

TEST_F(ProgsImageTest, ThousandsOfDefinitionsOfOneNameFindTheHighestOffset) {
  ProgsBuilder builder;
  for (int i = 0; i < 8000; ++i) {
    // 7919 and 8000 have no common factor, so each offset from 30 to 8029 comes up exactly once,
    // in scattered order. The highest, 30 + 7999, belongs to one of the 8,000 equal names.
    builder.DefineAt(i % 2 == 0 ? "dup" : "DUP", kFloat, static_cast<std::uint16_t>(30 + (i * 7919) % 8000));
  }
  // Shares offset 31 with one of the duplicates, so the lookup has to go by name and not by
  // offset.
  builder.DefineAt("zzz", kFloat, 31);
  ProgsImage image;
  Load(image, builder.Build());
  DefRecord found;
  ASSERT_TRUE(FindBaseDef(image, "Dup", found));
  EXPECT_EQ(found.offset, 30 + 7999);
  ASSERT_TRUE(FindBaseDef(image, "ZZZ", found));
  EXPECT_EQ(found.offset, 31);
  // A prefix of the name and a longer name are both different names.
  EXPECT_FALSE(FindBaseDef(image, "du", found));
  EXPECT_FALSE(FindBaseDef(image, "dupe", found));
}

TEST_F(ProgsImageTest, ANameIsReadAndComparedWholeEvenWhenLongNamesOverlap) {
  // A strings lump of one name of a megabyte, named by 8,000 definitions at offsets inside it:
  // each definition's name runs to the one NUL at the far end, and is found by that whole name.
  const std::size_t length = 1 << 20;
  const std::string long_name(length, 'a');
  ProgsBuilder builder;
  const std::uint32_t start = builder.String(long_name);
  builder.DefineAt("short", kFloat, 30);
  // i is both the distance into the long string and the offset of the definition. The name at
  // offset 5 is therefore 5 letters shorter than the whole, which lets the loop below check the
  // answer by its length.
  for (std::uint16_t i = 0; i < 8000; ++i) builder.DefineNamedAt(start + i, kFloat, i);
  ProgsImage image;
  Load(image, builder.Build());
  EXPECT_EQ(ReadName(image, start), long_name);
  EXPECT_EQ(ReadName(image, start + length - 10), std::string(10, 'a'));
  DefRecord found;
  for (const std::uint16_t at : {0, 5, 7999}) {
    ASSERT_TRUE(FindBaseDef(image, std::string(length - at, 'A'), found)) << at;
    EXPECT_EQ(found.offset, at);
  }
  // These three lengths match no definition. The names are between length - 7,999 and length
  // letters long: 64 is a mere prefix, length - 8,000 is one too short, and length + 1 is one too
  // long.
  EXPECT_FALSE(FindBaseDef(image, std::string(64, 'a'), found));
  EXPECT_FALSE(FindBaseDef(image, std::string(length - 8000, 'a'), found));
  EXPECT_FALSE(FindBaseDef(image, std::string(length + 1, 'a'), found));
  ASSERT_TRUE(FindBaseDef(image, "SHORT", found));
  EXPECT_EQ(found.offset, 30);
}

TEST_F(ProgsImageTest, NamesThatShareTheirFirst64CharactersAreToldApart) {
  // Names past 64 characters, and past the length from which they are looked for one by one.
  struct Case {
    // The length of the names with their last letter. The bare head is one shorter, so at
    // kLongName it falls just under the limit while the others reach it.
    std::size_t length;
  } cases[] = {{70}, {kLongName - 1}, {kLongName}, {kLongName + 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string head(c.length - 1, 'n');
    ProgsBuilder builder;
    // "x" and "X" are one name when case is ignored, and the higher offset, 45, wins. "y" differs
    // from them in the last letter alone, and the bare head is a prefix of all three.
    builder.DefineAt(head + "x", kFloat, 40);
    builder.DefineAt(head + "y", qc_type::kVector, 50);
    builder.DefineAt(head + "X", kFloat, 45);
    builder.DefineAt(head, qc_type::kEntity, 60);
    ProgsImage image;
    Load(image, builder.Build());
    DefRecord found;
    ASSERT_TRUE(FindBaseDef(image, head + "x", found));
    EXPECT_EQ(found.offset, 45);
    ASSERT_TRUE(FindBaseDef(image, head + "Y", found));
    EXPECT_EQ(found.offset, 50);
    EXPECT_EQ(ReadName(image, found.name), head + "y");
    ASSERT_TRUE(FindBaseDef(image, head, found));
    EXPECT_EQ(found.offset, 60);
    EXPECT_FALSE(FindBaseDef(image, head + "z", found));
    EXPECT_FALSE(FindBaseDef(image, head + "xx", found));
  }
}

TEST_F(ProgsImageTest, EntityFieldsAreRaisedToTheEndOfTheLastField) {
  ProgsBuilder builder = SmallProgram();  // health at 0, origin at 1 to 3
  // Far more than the four words that health and origin use. The header's count is kept as long as
  // the fields end below it.
  builder.EntityFields(600);
  const ProgsFile untouched = Compiled(builder.Build(), {""});
  EXPECT_EQ(untouched.entityfields, 600);

  patches_.clear();
  const ProgsFile raised = Compiled(builder.Build(), {".float a; .vector far;"});
  // The null field, health, origin and the two new ones. a takes word 4 and far takes 5 to 7, so
  // the last field ends at 8, well under 600.
  ASSERT_EQ(raised.fields.size(), 5u);
  EXPECT_EQ(raised.fields[3].offset, 4);
  EXPECT_EQ(raised.fields[4].offset, 5);
  EXPECT_EQ(raised.entityfields, 600);

  ProgsBuilder wide;
  for (int i = 0; i < 200; ++i) wide.Field("v" + std::to_string(i), 3);  // 600 words
  patches_.clear();
  // f1 is word 600, f2 takes 601 to 603, and f3 to f8 take 604 to 609. The count is the word after
  // the last field, not the number of fields.
  const ProgsFile wider = Compiled(wide.Build(), {".float f1; .vector f2; .float f3, f4, f5, f6, f7, f8;"});
  // 600 + 1 + 3 + 6 words.
  EXPECT_EQ(wider.entityfields, 610);
}

TEST_F(ProgsImageTest, ABaseProgramWithAnEmptyStringsLumpLoadsWithEveryNameEmpty) {
  // Found by fuzzing: the strings copy of the sort has no storage at all then.
  Bytes bytes = SmallProgram().Build();
  // The offset and size pairs start at byte 8 and take 8 bytes each, so pair 4 begins at 40 and
  // its size is at 44.
  std::fill(bytes.begin() + 44, bytes.begin() + 48, 0);  // the strings lump's size
  const ProgsFile out = Compiled(bytes, {"float health_bonus;"});
  // With no strings in the base, "IMMEDIATE" begins at offset 0: 10 bytes with its NUL, then 13
  // for health_bonus.
  EXPECT_EQ(out.strings, std::string("IMMEDIATE\0health_bonus\0", 23));
  EXPECT_EQ(out.defs.size(), ReadProgs(bytes).defs.size() + 1) << "the name was not found in the base program";
}

TEST_F(ProgsImageTest, ABaseProgramItCannotExtendIsRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  Bytes version = SmallProgram().Build();
  // The low byte of the version, which is stored with the lowest byte first, so 6 becomes 7.
  version[0] = 7;
  ProgsBuilder many;
  for (int i = 0; i < 8190; ++i) many.DefineAt("d", kFloat, 30);  // 8,191 definitions with the null one
  Bytes cut = SmallProgram().Build();
  // The header stays whole, but the lumps it describes now need three bytes more than the file
  // has.
  cut.resize(cut.size() - 3);
  // The empty file is reported as an unknown version and not as cut short, so the version is
  // looked at first.
  const std::vector<Case> cases = {
      {"version 7", version, "Unknown file version in Quake's Progs.dat"},
      {"8,191 definitions", many.Build(), "Too many variables (>64kb) in original Progs.dat"},
      {"cut short", cut, "Quake's Progs.dat is damaged or cut short"},
      {"empty", Bytes(), "Unknown file version in Quake's Progs.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    patches_.clear();
    console_.log.lines.clear();
    EXPECT_EQ(Failure(c.bytes, {"float x;"}), c.message);
  }
  // 8,190 definitions (65,520 bytes) still fit the index.
  ProgsBuilder fits;
  // 8,189 and the null definition make 8,190. The new x brings the output to 8,191, the same count
  // that is refused in a base: the limit is on what is loaded, not on what is written.
  for (int i = 0; i < 8189; ++i) fits.DefineAt("d" + std::to_string(i), kFloat, 30);
  patches_.clear();
  EXPECT_EQ(Compiled(fits.Build(), {"float x;"}).defs.size(), 8191u);
}

}  // namespace
}  // namespace bldosrt::test
