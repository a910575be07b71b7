// Packages made by bldosrt-pack from the parts that a run of another package wrote, played by the
// real bldosrt: a compiled map whose textures Quake holds comes back byte for byte, and the
// sample's castle remade from its parts lists the same entries and makes a run write the same
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "e2e/pack_fixture.h"
#include "e2e/sample_run.h"
#include "package_file/package_reader.h"
#include "support/wad_reader.h"
#include "textures/bsp_writer.h"

namespace bldosrt::test {
namespace {

namespace fs = std::filesystem;

TEST_F(PackRoundTrip, ABspWhoseTexturesQuakeHoldsIsRebuiltByTheRunByteForByte) {
  // Quake's own map holds the very textures of the compiled room: its BSP is the room's.
  const Bytes room = ReadFile(std::string(BLDOSRT_FIXTURES) + "/box_anim.bsp");
  WriteFile(installation_.Quake() + "/id1/pak0.pak", PakArchive({{"maps/start.bsp", room}}));
  {
    ScopedChdir chdir(installation_.Root());
    ASSERT_EQ(RunProgram({BLDOSRT_TEXTURE_LIST_BINARY, installation_.Quake()}).exit_code, 0);
  }
  CopyFixture("box_anim.bsp", "src/room.bsp");
  const ProgramResult packed = Pack({"--quake", "quake", "room.blx", "src/room.bsp"});
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  const ProgramResult listed = RunProgram({BLDOSRT_BINARY, "--list", installation_.At("room")});
  EXPECT_NE(listed.output.find("BSP file  room"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("map room, texture lump left out: floor32, sky1, wall64, +0slime, *water0, +1slime, +2slime"),
            std::string::npos)
      << listed.output;
  EXPECT_LT(fs::file_size(installation_.At("room.blx")), room.size() / 2) << "the textures went into the package";

  Play("room");
  const std::optional<BspContents> original = ReadBspContents(room);
  const std::optional<BspContents> rebuilt = ReadBspContents(ReadFile(Work("maps/room.bsp")));
  ASSERT_TRUE(original && rebuilt);
  EXPECT_EQ(rebuilt->version, original->version);
  for (std::size_t lump = 0; lump < kBspLumpCount; ++lump) {
    EXPECT_EQ(rebuilt->lumps[lump], original->lumps[lump]) << "lump " << lump;
  }
}

// A package's listing without its sizes: each line as it stands, an entry line as type, name and
// what it holds; the texture definitions' names apart, which the packer gives its own.
std::vector<std::string> ListingWithoutSizes(const std::string& listing) {
  static const std::regex entry(R"(^ *(\S.*?)  (\S+) +\d+(  .*)?$)");
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (line.find(".blx, ") != std::string::npos && line.ends_with(" bytes")) continue;
    std::smatch match;
    if (std::regex_match(line, match, entry)) {
      const bool texture_definition = match[1] == "Texture def.";
      line = match[1].str() + " | " + (texture_definition ? "(name)" : match[2].str()) + " | " + match[3].str();
    }
    lines.push_back(line);
  }
  return lines;
}

// Every file below a directory with its bytes.
std::map<std::string, Bytes> Tree(const std::string& directory) {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), directory).string()] = ReadFile(entry.path().string());
  }
  return files;
}

// The data of a package's first entry of the type.
Bytes EntryData(const std::string& package, EntryType type) {
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  ReadStream stream;
  std::vector<PackageEntry> directory;
  EXPECT_TRUE(OpenPackage(console, package, stream, directory));
  const Bytes file = ReadFile(package);
  for (const PackageEntry& entry : directory) {
    if (entry.type == static_cast<std::uint16_t>(type)) {
      return Bytes(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
    }
  }
  ADD_FAILURE() << "no entry of type " << static_cast<int>(type) << " in " << package;
  return {};
}

void PlaySample(const std::string& sample) {
  TerminalRun program(sample, BLDOSRT_BINARY);
  program.Start({"castle"});
  ASSERT_NO_FATAL_FAILURE(PlayThroughSample(program));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Stderr(), "");
}

TEST(PackSampleRoundTrip, TheCastleRemadeFromItsPartsListsTheSameAndARunWritesTheSameFiles) {
  TempDir dir;
  {
    ScopedChdir chdir(dir.Path());
    ASSERT_EQ(RunProgram({MakeSampleBinary(), "sample"}).exit_code, 0);
  }
  const std::string sample = dir / "sample";
  const std::string work = sample + "/quake/BrlkExec";
  const std::string listed_before = RunProgram({BLDOSRT_BINARY, "--list", sample + "/castle"}).output;
  ASSERT_NO_FATAL_FAILURE(PlaySample(sample));
  const std::map<std::string, Bytes> written_before = Tree(work);

  // The parts as a mapper would hold them: what the run wrote, the patch's text, and the
  // package's texture in a WAD of its own.
  const std::string parts = dir / "parts";
  MakeDirs(parts);
  fs::copy_file(work + "/castle.TXT", parts + "/castle.txt");
  fs::copy_file(work + "/maps/castle.map", parts + "/castle.map");
  fs::copy_file(work + "/maps/tower.bsp", parts + "/tower.bsp");
  fs::copy_file(work + "/castle/readme.txt", parts + "/readme.txt");
  WriteFile(parts + "/castle.qc", EntryData(sample + "/castle.blx", EntryType::kQuakeCPatch));
  WriteFile(parts + "/stone.wad", WadFileData({Miptex{"stone1", 16, 16, 7}}));
  fs::rename(sample + "/castle.blx", sample + "/castle-as-the-editor-made-it.blx");

  const ProgramResult packed = RunPacker({"--quake", sample + "/quake", "--wad",
                                           parts + "/stone.wad", sample + "/castle.blx", parts + "/castle.txt",
                                           "--file", parts + "/readme.txt=castle/readme.txt", parts + "/castle.map",
                                           parts + "/tower.bsp", parts + "/castle.qc", "--link", "armoury"});
  ASSERT_EQ(packed.exit_code, 0) << packed.output;
  const std::string listed_after = RunProgram({BLDOSRT_BINARY, "--list", sample + "/castle"}).output;
  EXPECT_EQ(ListingWithoutSizes(listed_after), ListingWithoutSizes(listed_before)) << listed_after;

  ASSERT_NO_FATAL_FAILURE(PlaySample(sample));
  const std::map<std::string, Bytes> written_after = Tree(work);
  std::vector<std::string> names_before, names_after;
  for (const auto& [name, bytes] : written_before) names_before.push_back(name);
  for (const auto& [name, bytes] : written_after) names_after.push_back(name);
  ASSERT_EQ(names_after, names_before);
  for (const auto& [name, bytes] : written_before) {
    EXPECT_TRUE(written_after.at(name) == bytes) << name << " differs:\n"
                                                  << std::string(written_after.at(name).begin(), written_after.at(name).end());
  }
}

}  // namespace
}  // namespace bldosrt::test
