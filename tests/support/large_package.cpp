/*
 * Streams a package to disk in file order: a blank header, the texture definition, the maps, the
 * directory, and at last the real header over the blank one. The world is encoded once and its
 * bytes are written again behind each map's own head, so maps differ only in name. Only that body
 * and the directory records stay in memory. Each entry is recorded by `add` just before its bytes
 * are put, which keeps the running offset equal to the file position.
 */
#include "support/large_package.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/map_builder.h"
#include "support/package_builder.h"

namespace bldosrt::test {
namespace {

constexpr int kBrushesPerGroup = 1000;
constexpr const char* kTexture = "stone1";

// Boxes of 48 x 48 x 16 stand 64 apart, so none touch. A group is one slab in y, with 100 boxes to
// a row in x and a new row in z after each: group 2, index 250 starts at (0, -3072, 128).
MapRecord GridBox(int group, int index) {
  const Vector3 min{(index % 100) * 64.0 - 3200, group * 64.0 - 3200, (index / 100) * 64.0};
  return BoxBrush(min, {min.x + 48, min.y + 48, min.z + 16}, kTexture);
}

MapRecord LargeWorld(int brushes) {
  std::vector<MapRecord> children;
  children.push_back(PointEntity(Keys({"classname=info_player_start", "origin=0 0 24"})));
  // 2,500 brushes give groups of 1,000, 1,000 and 500. A record list counts in 16 bits, so a flat
  // list could not hold many more than 65,000.
  for (int group = 0; group * kBrushesPerGroup < brushes; ++group) {
    std::vector<MapRecord> boxes;
    for (int b = 0; b < kBrushesPerGroup && group * kBrushesPerGroup + b < brushes; ++b) {
      boxes.push_back(GridBox(group, b));
    }
    children.push_back(Group(std::move(boxes), "name=block"));
  }
  return BrushEntity(Keys({"classname=worldspawn"}), std::move(children));
}

void Put(std::ofstream& file, const Bytes& bytes) {
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string LargePackageMapName(int number) {
  // Room for the text of any int; a number above 9999 simply gets more digits.
  char name[16];
  std::snprintf(name, sizeof name, "lmap%04d", number);
  return name;
}

void WriteLargePackage(const std::string& host_path, const LargePackage& shape) {
  std::ofstream file(host_path, std::ios::binary | std::ios::trunc);
  const Bytes body = MapBody(LargeWorld(shape.brushes));
  std::vector<PackageEntry> directory;
  std::int64_t offset = kPackageHeaderSize;
  auto add = [&](std::string name, EntryType type, const Bytes& head, const Bytes& rest) {
    const std::int64_t size = static_cast<std::int64_t>(head.size() + rest.size());
    // The sum is taken in 64 bits and checked before it is narrowed. The last end offset passes
    // here too, so it fits as the directory offset below.
    if (offset + size > INT32_MAX) throw std::length_error("a package holds at most 2 GB");
    directory.push_back(PackageEntry{std::move(name), static_cast<std::uint16_t>(type),
                                     static_cast<std::int32_t>(offset), static_cast<std::int32_t>(size)});
    offset += size;
  };
  Put(file, Bytes(kPackageHeaderSize, 0));  // the header, written last
  const Bytes texture = TextureLumpData({Miptex{kTexture, 16, 16, 7}});
  add("stone", EntryType::kTextureDef, texture, {});
  Put(file, texture);
  for (int i = 0; i < shape.maps; ++i) {
    const std::string name = LargePackageMapName(i);
    const Bytes head = MapHead(name);
    add(name, EntryType::kMap, head, body);
    Put(file, head);
    Put(file, body);
  }
  for (const PackageEntry& entry : directory) Put(file, WritePackageEntry(entry));
  PackageHeader header;
  header.magic = {'B', 'R', 'L', 'K'};
  header.directory_offset = static_cast<std::int32_t>(offset);
  header.directory_size = static_cast<std::int32_t>(directory.size() * kPackageEntrySize);
  // The directory's place and size are known only now, so the header overwrites the zeros that
  // reserved its room.
  file.seekp(0);
  Put(file, WritePackageHeader(header));
  // Stream errors stick, so this one check also covers a failed open and every write before it.
  if (!file.flush()) throw std::runtime_error("cannot write " + host_path);
}

}  // namespace bldosrt::test
