/*
 * Builds one map out of closed rooms laid on a grid, drawing sizes, places and textures from a
 * seeded generator. BenchMapEntry makes a RoomBuilder for one room after another until the wanted
 * number of brushes is stored; the builders share one generator and one set of counts, and each is
 * told how many brushes are still to come. Room adds the shell, the entities and then pieces of
 * furniture, whose brushes pass through Brush, where they are counted. Because one stream feeds
 * everything, an added or removed draw changes what follows it for the same seed.
 */
#include "bench_package/bench_maps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bench_package/bench_random.h"
#include "mapgen/geometry.h"
#include "support/map_builder.h"

namespace bldosrt::bench {
namespace {

constexpr double kRoomSize = 1024;
constexpr int kRoomsPerRow = 8;
// Limits the records of a room, not its brushes. A plain room has 6 shell brushes, 2 lights, a
// monster and an item, so 90 pieces fill it up to 100 records and it holds 96 brushes.
constexpr std::size_t kBrushesPerRoom = 100;

// The room being filled: where it lies and the map it belongs to.
struct RoomBuilder {
  // The three references are shared by all rooms of a map, so the counts run on from room to room.
  // Builders are filled by position, so the order of the fields must match the initialisers in
  // BenchMapEntry.
  BenchRandom& random;
  const std::vector<std::string>& textures;
  BenchMapCounts& counts;
  Vector3 corner;  // the room's lowest corner
  std::size_t brushes_left;
  bool duplicators = true;

  // Needs at least one texture name, since an index is drawn below the size of the list.
  const std::string& Texture() {
    return textures[static_cast<std::size_t>(random.Below(static_cast<int>(textures.size())))];
  }

  // Texture numbers as the editor stores them: mostly whole offsets and plain scales.
  test::Face MakeFace(const Vector3& normal, double distance) {
    test::Face face{normal, distance, Texture()};
    face.x_offset = 16.0 * random.Below(8);
    face.y_offset = 16.0 * random.Below(8);
    face.rotation = random.Chance(0.1) ? 90 : (random.Chance(0.05) ? 12.5 : 0);
    face.x_scale = random.Chance(0.2) ? 0.5 : 1;
    face.y_scale = random.Chance(0.1) ? 0.75 : 1;
    return face;
  }

  test::MapRecord Brush(std::vector<test::Face> faces) {
    ++counts.brushes;
    counts.faces += faces.size();
    // Room reads this count to know when to stop; the test keeps the unsigned value from wrapping
    // round to a huge number at zero.
    if (brushes_left > 0) --brushes_left;
    return test::Brush(std::move(faces));
  }

  test::MapRecord Box(const Vector3& min, const Vector3& max) {
    return Brush({MakeFace({1, 0, 0}, max.x), MakeFace({-1, 0, 0}, -min.x), MakeFace({0, 1, 0}, max.y),
                  MakeFace({0, -1, 0}, -min.y), MakeFace({0, 0, 1}, max.z), MakeFace({0, 0, -1}, -min.z)});
  }

  // A box of half sizes `half` about `centre`, turned by `degrees` about the vertical: its side
  // normals are no axis, so its points have fractions.
  test::MapRecord TurnedBox(const Vector3& centre, const Vector3& half, double degrees) {
    const double c = std::cos(degrees * std::numbers::pi / 180);
    const double s = std::sin(degrees * std::numbers::pi / 180);
    std::vector<test::Face> faces;
    for (const auto& [normal, extent] : {std::pair{Vector3{c, s, 0}, half.x}, std::pair{Vector3{-c, -s, 0}, half.x},
                                         std::pair{Vector3{-s, c, 0}, half.y}, std::pair{Vector3{s, -c, 0}, half.y},
                                         std::pair{Vector3{0, 0, 1}, half.z}, std::pair{Vector3{0, 0, -1}, half.z}}) {
      // A plane's distance is the centre's distance along the normal plus the half size: with the
      // centre at height 24 and a half height of 24 the top lies at 48 and the bottom, whose
      // normal points down, at -24 + 24 = 0.
      faces.push_back(MakeFace(normal, DotProduct(normal, centre) + extent));
    }
    return Brush(std::move(faces));
  }

  // An eight-sided column: eight turned sides, a top and a bottom.
  test::MapRecord Column(const Vector3& centre, double radius, double height) {
    std::vector<test::Face> faces;
    const double turn = random.Below(4) * 11.25;
    for (int k = 0; k < 8; ++k) {
      const double angle = (k * 45 + turn) * std::numbers::pi / 180;
      const Vector3 normal{std::cos(angle), std::sin(angle), 0};
      // `radius` reaches to the flat sides; the corners lie further out, at radius / cos(22.5
      // degrees), or about 17.3 for a radius of 16.
      faces.push_back(MakeFace(normal, DotProduct(normal, centre) + radius));
    }
    faces.push_back(MakeFace({0, 0, 1}, centre.z + height));
    faces.push_back(MakeFace({0, 0, -1}, -centre.z));
    return Brush(std::move(faces));
  }

  // A ramp rising along x from `min` to `max`: a slanted top face.
  test::MapRecord Ramp(const Vector3& min, const Vector3& max) {
    const double length = max.x - min.x;
    const double rise = max.z - min.z;
    const double norm = std::sqrt(length * length + rise * rise);
    // The unit normal leans back against the rise: a length of 4 and a rise of 3 give (-0.6, 0,
    // 0.8), and -0.6 * 4 + 0.8 * 3 = 0 shows that the plane runs through both the low and the high
    // edge. The brush needs no face at `min.x`, where it thins to an edge, so it has five faces.
    const Vector3 slope{-rise / norm, 0, length / norm};
    return Brush({MakeFace({0, 0, -1}, -min.z), MakeFace({1, 0, 0}, max.x), MakeFace({0, 1, 0}, max.y),
                  MakeFace({0, -1, 0}, -min.y), MakeFace(slope, DotProduct(slope, Vector3{min.x, 0, min.z}))});
  }

  Vector3 Spot(double height) {
    // Offsets run from 64 to 944 in steps of 16, so a box of the largest size, 64, placed at 944
    // ends at 1,008, on the inner side of the far wall.
    return {corner.x + 64 + 16 * random.Below(56), corner.y + 64 + 16 * random.Below(56), corner.z + height};
  }

  std::string Origin(const Vector3& at) {
    auto text = [](double v) {
      const double whole = std::round(v);
      return whole == v ? std::to_string(static_cast<long long>(whole)) : std::to_string(v);
    };
    return "origin=" + text(at.x) + " " + text(at.y) + " " + text(at.z);
  }

  test::MapRecord PointEntity(std::vector<std::string> lines) {
    ++counts.entities;
    std::string keys;
    for (const std::string& line : lines) keys += (keys.empty() ? "" : "\r\n") + line;
    return test::PointEntity(std::move(keys));
  }

  test::MapRecord Light(const Vector3& at) {
    return PointEntity({"classname=light", Origin(at), "light=" + std::to_string(150 + 50 * random.Below(6)),
                        "style=" + std::to_string(random.Below(3))});
  }

  // The shell of the room: floor, ceiling and four walls.
  void Shell(std::vector<test::MapRecord>& records) {
    const Vector3 c = corner;
    const double s = kRoomSize;
    records.push_back(Box({c.x, c.y, c.z - 16}, {c.x + s, c.y + s, c.z}));
    records.push_back(Box({c.x, c.y, c.z + 256}, {c.x + s, c.y + s, c.z + 272}));
    records.push_back(Box({c.x, c.y, c.z}, {c.x + 16, c.y + s, c.z + 256}));
    records.push_back(Box({c.x + s - 16, c.y, c.z}, {c.x + s, c.y + s, c.z + 256}));
    records.push_back(Box({c.x + 16, c.y, c.z}, {c.x + s - 16, c.y + 16, c.z + 256}));
    records.push_back(Box({c.x + 16, c.y + s - 16, c.z}, {c.x + s - 16, c.y + s, c.z + 256}));
  }

  // One piece of furniture: a crate, a turned box, a column or a ramp.
  test::MapRecord Piece() {
    const Vector3 at = Spot(0);
    switch (random.Below(10)) {
      case 0:
      case 1:
      case 2:
        // The centre is raised by the half height so that the box stands on the floor, and the
        // turn stays between 5 and 85 degrees, clear of the axes.
        return TurnedBox({at.x, at.y, at.z + 24}, {16.0 + random.Below(3) * 8, 16, 24}, 5.0 * random.Between(1, 17));
      case 3:
      case 4: return Column(at, 12 + 4 * random.Below(4), 64 + 32 * random.Below(4));
      case 5: return Ramp(at, {at.x + 128, at.y + 64, at.z + 32 + 16 * random.Below(4)});
      default: {
        const double size = 16.0 * random.Between(1, 4);
        return Box(at, {at.x + size, at.y + size, at.z + size});
      }
    }
  }

  // Pillars and a light that a duplicator repeats about the room's centre.
  test::MapRecord DuplicatedPillars() {
    if (duplicators) ++counts.duplicators;
    ++counts.groups;
    const Vector3 centre{corner.x + kRoomSize / 2, corner.y + kRoomSize / 2, corner.z};
    const std::string origin = "origin=" + std::to_string(static_cast<int>(centre.x)) + " " +
                               std::to_string(static_cast<int>(centre.y)) + " 0";
    // The keys are drawn even when no duplicator is wanted, so the stream stays in step and the
    // rest of the map is the same with and without one.
    std::string keys = random.Chance(0.5) ? "count=3\r\nangle=90\r\n" + origin : "count=3\r\nsym=XY\r\n" + origin;
    if (random.Chance(0.3)) keys += "\r\noffset=0 0 " + std::to_string(8 * random.Below(3));
    std::vector<test::MapRecord> children;
    if (duplicators) children.push_back(test::Duplicator(keys));
    children.push_back(Column({centre.x + 192, centre.y + 192, centre.z}, 16, 256));
    children.push_back(TurnedBox({centre.x + 192, centre.y + 128, centre.z + 8}, {24, 8, 8}, 30));
    children.push_back(Light({centre.x + 160, centre.y + 160, centre.z + 200}));
    return test::Group(std::move(children), "name=pillars");
  }

  // A door of two brushes, or a trigger of one.
  test::MapRecord BrushEntity(int room) {
    ++counts.entities;
    const Vector3 at = Spot(0);
    if (random.Chance(0.5)) {
      const std::string keys = "classname=func_door\r\nangle=-1\r\nspeed=" + std::to_string(50 + 25 * random.Below(5)) +
                               "\r\nwait=3\r\ntargetname=door" + std::to_string(room) + "\r\nsounds=2";
      std::vector<test::MapRecord> parts = {Box(at, {at.x + 64, at.y + 8, at.z + 112}),
                                            Box({at.x + 64, at.y, at.z}, {at.x + 128, at.y + 8, at.z + 112})};
      return test::BrushEntity(keys, std::move(parts));
    }
    const std::string keys = "classname=trigger_multiple\r\nmessage=You feel a draught from the north, where the old "
                             "mill stood before the flood\r\ntarget=door" +
                             std::to_string(room);
    return test::BrushEntity(keys, {Box(at, {at.x + 64, at.y + 64, at.z + 64})});
  }

  test::MapRecord Room(int room) {
    ++counts.groups;
    std::vector<test::MapRecord> records;
    // The last room of a map may be a few pieces only, so the map has its count of brushes.
    if (brushes_left < 20) {
      while (brushes_left > 0) records.push_back(Piece());
      return test::Group(std::move(records), "name=room" + std::to_string(room));
    }
    Shell(records);
    records.push_back(Light(Spot(192)));
    records.push_back(Light(Spot(192)));
    const std::string angle = "angle=" + std::to_string(45 * random.Below(8));
    records.push_back(PointEntity(
        {"classname=monster_army", Origin(Spot(24)), angle, "spawnflags=" + std::to_string(random.Below(2))}));
    records.push_back(
        PointEntity({"classname=item_health", Origin(Spot(0)), "spawnflags=" + std::to_string(random.Below(2))}));
    // A full room starts with at least 20 brushes to place and the shell takes 6, so at least 14
    // remain here; the pillars use 2 and a door at most 2, and the map cannot run over its count.
    // Room 10 gets both, since 10 % 3 is 1 and 10 % 4 is 2.
    if (room % 3 == 1 && brushes_left > 10) records.push_back(DuplicatedPillars());
    if (room % 4 == 2 && brushes_left > 10) records.push_back(BrushEntity(room));
    while (brushes_left > 0 && records.size() < kBrushesPerRoom) records.push_back(Piece());
    return test::Group(std::move(records), "name=room" + std::to_string(room));
  }
};

}  // namespace

test::Bytes BenchMapEntry(std::string_view name, std::size_t brushes, const std::vector<std::string>& textures,
                          std::uint64_t seed, BenchMapCounts* counts, bool duplicators) {
  BenchRandom random(seed);
  BenchMapCounts counted;
  counted.entities = 1;
  std::vector<test::MapRecord> world;
  for (int room = 0; counted.brushes < brushes; ++room) {
    // Room 0 lies at (-4096, -4096); room 9 is in column 1 of row 1, at (-3072, -3072).
    const Vector3 corner{(room % kRoomsPerRow - kRoomsPerRow / 2) * kRoomSize,
                         (room / kRoomsPerRow - kRoomsPerRow / 2) * kRoomSize, 0};
    RoomBuilder builder{random, textures, counted, corner, brushes - counted.brushes, duplicators};
    world.push_back(builder.Room(room));
  }
  RoomBuilder last{random, textures, counted, {0, 0, 0}, 0};
  world.push_back(last.PointEntity({"classname=info_player_start", "origin=0 0 24", "angle=90"}));
  world.push_back(last.PointEntity({"classname=info_intermission", "origin=512 512 200", "mangle=30 45 0"}));
  const std::string world_keys = "classname=worldspawn\r\nmessage=" + std::string(name) +
                                 ": a level of the benchmark\r\nwad=gfx/base.wad\r\nsounds=3\r\nworldtype=2";
  // A caller that wants no report passes null; the rooms count into `counted` either way, since
  // the loop depends on it.
  if (counts) *counts = counted;
  return test::MapEntryData(name, test::BrushEntity(world_keys, std::move(world)));
}

}  // namespace bldosrt::bench
