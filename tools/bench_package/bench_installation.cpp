/*
 * Writes a complete benchmark installation to disk: a Quake directory with its pak, the batch
 * files, the texture list and a package of textures, maps, BSPs and patches.
 * WriteBenchInstallation drives it all, sending package entries through PackageWriter and
 * spreading the maps over linked packages when there are too many for one. Steps depend on earlier
 * ones, as the texture list is made from the finished Quake directory. Along the way it adds up
 * counts and input paths in the BenchInstallation it returns.
 */
#include "bench_package/bench_installation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "bench_package/bench_bsps.h"
#include "bench_package/bench_fteqcc.h"
#include "bench_package/bench_maps.h"
#include "bench_package/bench_quakec.h"
#include "bench_package/bench_random.h"
#include "bench_package/bench_textures.h"
#include "install/names.h"
#include "package_file/package_format.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/package_builder.h"
#include "textures/texture_list_maker.h"

namespace bldosrt::bench {
namespace {

constexpr int kPackageTexturesPerMap = 40;
constexpr int kQuakeTexturesPerMap = 12;
// A package's directory holds at most 1,023 records and its offsets are signed 32-bit, so a
// package of more than x16 keeps its first maps and carries the others in linked packages of at
// most this many maps (about 1 GB each) that it names.
constexpr int kMapsInOnePackage = 320;
constexpr int kMapsBesideTheLinks = 160;
// A run stops once the duplicators of all its maps have copied 64 MB of text: the maps past x16's
// 320 keep their pillars without the duplicator (their .map text is some 3 % shorter).
constexpr int kMapsWithDuplicators = 320;

// Writes a package as it goes: the data of each entry as it comes, the directory at the end, and
// the header last, so that a package of a gigabyte never has to be held in memory.
class PackageWriter {
 public:
  // Zeros hold the header's place, so the first entry's data starts right behind it. Finish
  // overwrites them once the directory's position is known.
  explicit PackageWriter(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write " + path);
    const test::Bytes room(kPackageHeaderSize, 0);
    Put(room);
  }
  // Closes the file when Finish was not reached; its header is then still zeros.
  ~PackageWriter() {
    if (file_) std::fclose(file_);
  }
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  // The offset is the position before the data is written, so the entry has to be recorded ahead
  // of Put. Its directory record is kept in memory until Finish.
  void Add(const std::string& name, EntryType type, const test::Bytes& data) {
    PackageEntry entry;
    entry.name = name;
    entry.type = static_cast<std::uint16_t>(type);
    entry.offset = static_cast<std::int32_t>(position_);
    entry.size = static_cast<std::int32_t>(data.size());
    directory_.push_back(entry);
    Put(data);
  }

  void Finish() {
    PackageHeader header;
    header.magic = {'B', 'R', 'L', 'K'};
    // Taken before the directory is written, while the position is still the end of the last
    // entry's data.
    header.directory_offset = static_cast<std::int32_t>(position_);
    header.directory_size = static_cast<std::int32_t>(directory_.size() * kPackageEntrySize);
    for (const PackageEntry& entry : directory_) Put(WritePackageEntry(entry));
    std::fseek(file_, 0, SEEK_SET);
    Put(WritePackageHeader(header));
    if (std::fclose(file_) != 0) throw std::runtime_error("cannot write " + path_);
    file_ = nullptr;
  }

 private:
  // Appends at the file's current place and moves the position on, which is what entry offsets are
  // taken from. A short write throws, so a full disk does not pass unnoticed.
  void Put(const std::vector<std::uint8_t>& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      throw std::runtime_error("cannot write " + path_);
    }
    position_ += bytes.size();
  }

  std::string path_;
  std::FILE* file_;
  std::size_t position_ = 0;
  std::vector<PackageEntry> directory_;
};

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directories(path);
}

// Writes a shell script that does nothing and succeeds, and makes it executable, so that a run can
// start it like the real program.
void WriteStandIn(const std::string& path) {
  test::WriteFile(path, "#!/bin/sh\nexit 0\n");
  chmod(path.c_str(), 0755);
}

// Changes ASCII letters alone, whatever the locale: "+0slime" becomes "+0SLIME".
std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name;
}

// Maps are counted from 0 but named from 1: index 0 is "lvl0001", the map that the description
// names as its first file.
std::string MapName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "lvl%04d", index + 1);
  return name;
}

// The texture names that map `index` puts on its faces: a window of the package's textures and
// some of two Quake maps' (in capitals on every third map, as an editor may store them).
std::vector<std::string> MapPalette(int index, const std::vector<test::Miptex>& package,
                                    const std::vector<QuakeMapTextures>& quake) {
  std::vector<std::string> names;
  for (int k = 0; k < kPackageTexturesPerMap; ++k) {
    // Each map starts 10 textures further on, so neighbours share 30 of their 40. With 200
    // textures, map 19 takes 190 to 199 and then wraps to 0 to 29. The package must hold at least
    // one texture.
    names.push_back(package[static_cast<std::size_t>(index * 10 + k) % package.size()].name);
  }
  for (int k = 0; k < kQuakeTexturesPerMap; ++k) {
    // Odd and even k alternate between two neighbouring Quake maps, wrapping at the last.
    const QuakeMapTextures& map = quake[static_cast<std::size_t>(index + k % 2) % quake.size()];
    const std::string& name = map.textures[static_cast<std::size_t>(index * 7 + k * 5) % map.textures.size()].name;
    names.push_back(index % 3 == 2 ? Upper(name) : name);
  }
  return names;
}

// The BSP of map `index`: every other one with its texture lump left out, naming textures of
// the map's palette with one empty slot among them.
test::Bytes BspFor(int index, const std::vector<std::string>& palette, BenchRandom& random) {
  std::vector<test::Miptex> embedded;
  std::vector<std::string> left_out;
  if (index % 4 == 0) {
    for (int k = 0; k < 12; ++k) {
      const std::uint32_t side = k % 3 == 0 ? 128 : 64;
      // The palette has 40 + 12 = 52 names, so steps of 4 reach from 0 to 44 and include Quake's
      // as well as the package's. Embedded names are lower-cased, since the palette may hold
      // capitals.
      embedded.push_back(test::Miptex{LowerCased(palette[static_cast<std::size_t>(k * 4) % palette.size()]), side, side,
                                      static_cast<std::uint8_t>(random.Below(256))});
    }
  } else {
    // Starts one further on than the embedded case, at 1, 5, 9 and so on up to 45, and keeps the
    // names' case.
    for (int k = 0; k < 12; ++k) left_out.push_back(palette[static_cast<std::size_t>(k * 4 + 1) % palette.size()]);
    // The empty slot becomes the sixth of 13 names.
    left_out.insert(left_out.begin() + 5, "\x01");
  }
  return BenchBspEntry(MapName(index), embedded, left_out, random.Next());
}

test::Bytes Description(const BenchScale& scale) {
  const test::DescriptionTexts texts{
      "Title=The benchmark\r\nFileName=lvl0001.bsp\r\nAuthor=The bench generator\r\nSP=yes\r\nC=yes\r\nDM=no\r\n"
      "BuildTime=" +
          std::to_string(scale.scale * 20) + " hours\r\nEditor=Brimlock",
      test::EditorRichText("A level of " + std::to_string(scale.maps) + " maps, made to time the run-time.",
                           "Every map holds rooms with lights, monsters, doors and pillars."),
      "None known.", "Thanks to everybody who tried it."};
  return test::DescriptionData(texts);
}

// Builds a Quake directory with a single pak holding the compiled base program and the maps with
// their textures. The compiler works in `scratch`, outside the Quake directory.
void WriteQuakeDirectory(const std::string& quake, const std::string& scratch, BenchInstallation& installation) {
  MakeDirectory(quake + "/id1");
  WriteStandIn(quake + "/quake");
  std::vector<std::pair<std::string, test::Bytes>> files = {{"progs.dat", CompileBaseProgram(scratch)}};
  for (const QuakeMapTextures& map : BenchQuakeMaps()) {
    files.emplace_back("maps/" + map.map + ".bsp", test::QuakeMapBsp(test::TextureLumpData(map.textures)));
  }
  test::WriteFile(quake + "/id1/pak0.pak", test::PakArchive(files));
  installation.inputs.push_back(quake + "/id1/pak0.pak");
}

}  // namespace

// Everything grows in step with the scale: 16 gives 320 maps, 160 BSPs and 3,200 textures, which
// is the most that still fits one package.
BenchScale ScaleOf(int scale) {
  BenchScale shape;
  shape.scale = scale;
  shape.maps = 20 * scale;
  shape.bsps = 10 * scale;
  shape.textures = 200 * scale;
  return shape;
}

// A failed compilation throws with the compiler's own output, as the benchmark cannot go on
// without this program.
std::vector<std::uint8_t> CompileBaseProgram(const std::string& scratch) {
  const FteqccBuild build = CompileWithFteqcc(scratch, BenchBaseProgram().files, {"-O0"});
  if (build.exit_code != 0) throw std::runtime_error("fteqcc cannot compile the base program:\n" + build.output);
  return build.progs;
}

BenchInstallation WriteBenchInstallation(const std::string& root, const BenchScale& scale) {
  BenchInstallation installation;
  // Made absolute because the path is written into BL.BAT, where it must hold from whatever
  // directory a run starts.
  installation.root = std::filesystem::absolute(root).lexically_normal().string();
  installation.quake = installation.root + "/quake";
  MakeDirectory(installation.root + "/tools");
  WriteStandIn(installation.root + "/tools/qbsp");
  WriteQuakeDirectory(installation.quake, installation.root + "/qc", installation);
  test::WriteFile(installation.root + "/BL.BAT", "@echo off\r\nset QUAKE=" + installation.quake +
                                                     "\r\nset TOOLDIR=" + installation.root + "/tools\r\n");
  test::WriteFile(installation.root + "/BLDOSRT~.BAT", "@echo off\r\n");
  // Reads the Quake directory, so its pak has to be in place by now.
  WriteTextureListFile(MakeTextureList(installation.quake).list, installation.root + "/BLDOSRT.TEX");
  installation.inputs.push_back(installation.root + "/BL.BAT");
  installation.inputs.push_back(installation.root + "/BLDOSRT.TEX");

  const std::string package_path = installation.root + "/" + installation.package + ".blx";
  // Stays open until the end, while linked packages are written beside it, because its links and
  // patches come after the maps.
  PackageWriter package(package_path);
  package.Add(installation.package, EntryType::kDescription, Description(scale));
  const std::vector<test::Miptex> textures = BenchPackageTextures(scale.scale);
  for (std::size_t first = 0; first < textures.size(); first += static_cast<std::size_t>(scale.textures_per_entry)) {
    // The last entry takes what is left: 450 textures at 200 an entry make entries of 200, 200 and
    // 50.
    const std::size_t end = std::min(textures.size(), first + static_cast<std::size_t>(scale.textures_per_entry));
    const std::vector<test::Miptex> part(textures.begin() + static_cast<std::ptrdiff_t>(first),
                                         textures.begin() + static_cast<std::ptrdiff_t>(end));
    package.Add("textures" + std::to_string(first / static_cast<std::size_t>(scale.textures_per_entry) + 1),
                EntryType::kTextureDef, test::TextureLumpData(part));
  }
  installation.textures = textures.size();
  const std::vector<QuakeMapTextures> quake_maps = BenchQuakeMaps();
  // One generator runs through the maps in order, so changing how many numbers one map draws
  // changes the maps after it.
  BenchRandom random(0xB5B5 + static_cast<std::uint64_t>(scale.scale));
  // Adds the maps from `first` up to but not including `end` to a package. The index runs on
  // across packages, so names stay unique, and the totals cover all of them.
  const auto add_maps = [&](PackageWriter& into, int first, int end) {
    for (int i = first; i < end; ++i) {
      const std::vector<std::string> palette = MapPalette(i, textures, quake_maps);
      BenchMapCounts counts;
      const test::Bytes map =
          BenchMapEntry(MapName(i), scale.brushes_per_map, palette, random.Next(), &counts, i < kMapsWithDuplicators);
      into.Add(MapName(i), EntryType::kMap, map);
      installation.brushes += counts.brushes;
      installation.faces += counts.faces;
      ++installation.maps;
      // Every other map comes with its BSP, so that only the others need rebuilding.
      if (i % 2 == 0 && installation.bsps < static_cast<std::size_t>(scale.bsps)) {
        // The BSP has its map's name and palette and differs from the map entry in type.
        into.Add(MapName(i), EntryType::kBspFile, BspFor(i, palette, random));
        ++installation.bsps;
      }
    }
  };
  const bool linked = scale.maps > kMapsInOnePackage;
  add_maps(package, 0, linked ? kMapsBesideTheLinks : scale.maps);
  // At scale 32, of 640 maps, the main package keeps 0 to 159, part 2 takes 160 to 479 and part 3
  // the remaining 480 to 639. Without links the loop does not run.
  for (int first = kMapsBesideTheLinks, part = 2; linked && first < scale.maps; first += kMapsInOnePackage, ++part) {
    const std::string part_name = installation.package + std::to_string(part);
    const std::string part_path = installation.root + "/" + part_name + ".blx";
    PackageWriter part_package(part_path);
    add_maps(part_package, first, std::min(scale.maps, first + kMapsInOnePackage));
    // The linked package is finished before the main one gets the entry that names it.
    part_package.Finish();
    installation.inputs.push_back(part_path);
    package.Add(part_name, EntryType::kFileLink, test::FileLinkData(part_name));
  }
  for (const BenchPatch& patch : BenchPatches(scale.patches, scale.patch_bytes)) {
    package.Add(patch.name, EntryType::kQuakeCPatch, test::ToBytes(patch.text));
    installation.patch_lines += CountLines(patch.text);
    ++installation.patches;
  }
  package.Finish();
  installation.inputs.push_back(package_path);
  return installation;
}

}  // namespace bldosrt::bench
