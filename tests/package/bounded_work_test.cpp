// Packages of a few kilobytes that ask for gigabytes: huge counts, sizes, nesting, duplicators,
// entries that share their data.
// Each whole run ends, with its fatal message or in the ordinary way, and leaves a working
// directory of bounded size. (How fast and in how much memory is measured outside the tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/qc_codes.h"
#include "mapgen/copy_budget.h"
#include "platform/output_budget.h"
#include "platform/byte_cursor.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/hostile_packages.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"

namespace bldosrt::test {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
// Checked against every case's built package, so that a case shows what a small package asks for,
// not what a large one holds.
constexpr std::size_t kFewKilobytes = 8 * 1024;

// A world whose only record is the given one.
Bytes WorldOf(MapRecord record) { return MapEntryData("huge", BrushEntity("", {std::move(record)})); }

// Starts from a one-face brush and wraps it `depth` times, so the brush lies inside `depth`
// groups; a depth of 0 returns the brush itself.
MapRecord NestedGroups(int depth) {
  MapRecord record = Brush({Face{{0, 0, 1}, 0, "a"}});
  for (int i = 0; i < depth; ++i) record = Group({std::move(record)});
  return record;
}

// Map data whose record list says 65,535 records and holds one.
Bytes ListThatSaysMoreThanItHolds() {
  // The body is a valid empty key block and a record count, then a single byte where the records
  // should stand. A reader that trusts the count runs off the end of the entry, which the case
  // expects to end in "map data cut short".
  ByteWriter body;
  PutKeyBlock(body, "");
  body.PutU16(65535);
  body.PutU8(2);
  Bytes data = MapHead("huge");
  data.insert(data.end(), body.Bytes().begin(), body.Bytes().end());
  return data;
}

// A texture definition whose 1,000 slots all name one texture of 65,535 x 65,535 pixels.
Bytes TexturesOfGigabytes() {
  // The count says 32,767 but only 1,000 offsets follow. Each offset is 4 + 4 * 1000 = 4004, the
  // first byte after the table. The texture there is a 40-byte header (16 of name, 8 of size, 16
  // of offsets) whose pixel offsets of 40 point at the end of the data, so 4,044 bytes claim 4 GB
  // of pixels.
  ByteWriter data;
  data.PutI32(32767);
  for (int k = 1; k <= 1000; ++k) data.PutI32(4 + 4 * 1000);
  data.PutChars("huge", 16);
  data.PutU32(65535);
  data.PutU32(65535);
  for (int i = 0; i < 4; ++i) data.PutU32(40);
  return data.Take();
}

// The length field says 2^31 - 1 bytes while only a short text follows; the case still expects an
// ordinary end.
Bytes FileOfGigabytes() {
  ByteWriter data;
  data.PutI32(0x7FFFFFFF);
  data.PutText("only these bytes");
  return data.Take();
}

// Builds a valid BSP first and then overwrites the fields of one lump, so that the size of 2^31 -
// 1 is the only damage in it.
Bytes BspWithLumpOfGigabytes() {
  Bytes data = BspEntryData("huge", SampleLumps(TextureLumpData({})));
  SetLumpFields(data, 16, 0, 124, 0x7FFFFFFF);
  return data;
}

// A packaged progs.dat that says 2^31 - 1 statements.
Bytes ProgsOfGigabytes() {
  ProgsBuilder base;
  base.Global("self", qc_type::kEntity);
  Bytes progs = base.Build();
  // Bytes 12 to 15 of the progs.dat header hold the statement count, low byte first: FF FF FF 7F
  // is 0x7FFFFFFF.
  for (int i = 0; i < 4; ++i) progs[12 + i] = i == 3 ? 0x7F : 0xFF;
  return progs;
}

// `last_log_line` is compared without the line's leading attribute byte, and an empty one means
// that the last line is not checked. `built` wins over `package` as soon as it holds any bytes.
struct HugeCase {
  const char* name;
  PackageBuilder package;
  std::string last_log_line;
  Bytes built = {};  // a package made elsewhere, in place of `package`
};

// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

// The counts multiply: three nested duplicators of 32,767 ask for about 3.5e13 brushes, and 50
// faces copied 32,767 times come to 1,638,350 faces. Both must be refused from the arithmetic, not
// after the copies are made.
std::vector<HugeCase> HugeCases() {
  const std::string ok = "Everything went O.K. Press Enter to launch Quake.";
  const std::string too_many_copies(kTooManyCopies);
  const Bytes progs = ProgsOfGigabytes();
  PackageBuilder wide_directory;
  // 0x7FFFFFC0 is the largest multiple of 64 that fits a signed 32-bit size.
  wide_directory.Add("map", EntryType::kMap, MapHead("huge")).DirectorySize(0x7FFFFFC0);
  return {
      {"ThreeNestedDuplicatorsOfCount32767",
       PackageBuilder().Add("huge", EntryType::kMap,
                            WorldOf(Group({Group({Group({Brush({Face{{0, 0, 1}, 0, "a"}}), Duplicator("count=32767")}),
                                                  Duplicator("count=32767")}),
                                           Duplicator("count=32767")}))),
       too_many_copies},
      {"ABrushOf50FacesCopied32767Times",
       PackageBuilder().Add(
           "huge", EntryType::kMap,
           WorldOf(Group({Brush(std::vector<Face>(50, Face{{0.6, 0.8, 0}, 1.5, ""})), Duplicator("count=32767")}))),
       too_many_copies},
      {"ARecordListOf65535RecordsThatHoldsOne",
       PackageBuilder().Add("huge", EntryType::kMap, ListThatSaysMoreThanItHolds()),
       "Invalid datas : map data cut short"},
      {"GroupsNested1000Deep", PackageBuilder().Add("huge", EntryType::kMap, WorldOf(NestedGroups(1000))),
       "Invalid datas : records nested too deeply"},
      {"AFileOf2Gigabytes", PackageBuilder().Add("file", EntryType::kFileDef, FileOfGigabytes()), ok},
      {"TexturesOf4GigabytesEach", PackageBuilder().Add("textures", EntryType::kTextureDef, TexturesOfGigabytes()), ok},
      {"ADescriptionBlockOf2Gigabytes",
       PackageBuilder().Add("description", EntryType::kDescription, DescriptionBlock("x", 0x7FFFFFFF)), ""},
      {"APatchNested5000Deep",
       PackageBuilder().Add("patch", EntryType::kQuakeCPatch,
                            ToBytes("float x; void() f = { x = " + std::string(5000, '(') + "1; };")),
       "QuakeC patch nested too deeply"},
      // The text stands at the start of the data areas; its entry says it runs on for 64 kB.
      {"APatchOf65455BytesInAPackageOf200",
       PackageBuilder()
           .Add("text", EntryType::kTextureLink, ToBytes(std::string("float x;\0", 9)))
           .AddRecord(PackageEntry{"patch", static_cast<std::uint16_t>(EntryType::kQuakeCPatch), 12, 65455}),
       ok},
      {"AProgsDatOf2GigaStatements",
       PackageBuilder()
           .Add("progs", EntryType::kFileDef, FileDefData(std::string(progs.begin(), progs.end()), "progs.dat"))
           .Add("patch", EntryType::kQuakeCPatch, ToBytes("float x;")),
       "Quake's Progs.dat is damaged or cut short"},
      {"ABspLumpOf2Gigabytes", PackageBuilder().Add("huge", EntryType::kBspFile, BspWithLumpOfGigabytes()),
       "The encapsulated .bsp does not contain enough information to be rebuilt"},
      {"ABspNamingALargeTexture1000Times",
       PackageBuilder().Add("huge", EntryType::kBspFile,
                            BspEntryData("huge", SampleLumps({}), [] {
                              // 1,000 lines of four bytes make 4,000 bytes, within the package
                              // limit. The texture they name takes 256 * 256 * 85 / 64 = 87,040
                              // bytes of pixels, so one copy for each line would come to 87 MB.
                              std::string block;
                              for (int i = 0; i < 1000; ++i) block += "big\n";
                              return block;
                            }())),
       ok},
      {"ADirectoryOf2Gigabytes", wide_directory, "File format error : huge.blx"},
      // 100 rebuilds of one BSP, each copying the 87 KB texture in its 8 spellings: 70 MB.
      {"BspEntriesOverOneNameBlockOfEightSpellings", PackageBuilder(), std::string(kTooMuchOutput),
       SharedBspNameBlockPackage(100, "big")},
  };
}

class BoundedWork : public ::testing::TestWithParam<HugeCase> {};

TEST_P(BoundedWork, EndsWithBoundedDisk) {
  const HugeCase& c = GetParam();
  RunFixture run;
  // The game installed for the run has to hold the texture "big", since the list item big=e1m1
  // sends the lookup to this map and the cases that name "big" would otherwise copy nothing.
  const Bytes lump = TextureLumpData({Miptex{"big", 256, 256, 2}});
  ProgsBuilder base;
  base.Global("self", qc_type::kEntity);
  WriteFile(run.Quake() + "/id1/pak0.pak",
            PakArchive({{"progs.dat", base.Build()}, {"maps/e1m1.bsp", QuakeMapBsp(lump)}}));
  WriteFile(run.At("BLDOSRT.TEX"), TextureListFile({"big=e1m1"}));
  const Bytes package = c.built.empty() ? c.package.Build() : c.built;
  ASSERT_LE(package.size(), kFewKilobytes);
  WriteFile(run.At("huge.blx"), package);
  // One key sequence serves all the cases: Enter for a run that ends in the ordinary way, Esc for
  // one that stops at a fatal message.
  run.Keys().PushKeys({kEnter, kEnter, kEsc});
  EXPECT_EQ(run.Run({"huge"}), 0);
  const std::vector<std::string>& lines = run.LogLines();
  if (!c.last_log_line.empty()) {
    ASSERT_FALSE(lines.empty());
    // The first byte of a log line is its screen attribute, so the text starts at index 1.
    EXPECT_EQ(lines.back().substr(1), c.last_log_line);
  }
  std::uintmax_t written = 0;
  // With an error_code the iterator becomes the end iterator instead of throwing, so a run that
  // stopped before it made its working directory counts as 0 bytes.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(run.Work(), error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // file_size is the length of the file, so a sparse file counts in full.
    if (it->is_regular_file()) written += it->file_size();
  }
  // The extra 1 MiB leaves room for what a run writes besides the copied data.
  EXPECT_LE(written, static_cast<std::uintmax_t>(kMaxCopiedBytes) + 1024 * 1024);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Packages, BoundedWork, ::testing::ValuesIn(HugeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
