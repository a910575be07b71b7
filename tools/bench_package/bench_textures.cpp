/*
 * Makes the two sets of textures for the benchmark installation, with names, sizes and one drawn
 * byte per texture. The package's set is built on top of the maps' set, since some of its names
 * are copied from there. Each set draws from its own generator with a fixed seed, so adding,
 * removing or reordering a draw changes what that set draws from there on.
 */
#include "bench_package/bench_textures.h"

#include <array>
#include <string_view>

#include "bench_package/bench_random.h"

namespace bldosrt::bench {
namespace {

constexpr std::array<std::string_view, 12> kQuakeMapNames = {"start", "e1m1", "e1m2", "e1m3", "e1m4", "e1m5",
                                                             "e1m6",  "e2m1", "e2m2", "e3m1", "e4m1", "end"};
constexpr std::array<std::string_view, 16> kQuakeStems = {"city",  "tech",  "wall",  "metal", "wizmet", "wood",
                                                          "brick", "rock",  "ground", "door", "floor", "light",
                                                          "comp",  "plat",  "crate", "window"};
constexpr std::array<std::string_view, 20> kPackageStems = {"stone", "moss",  "rust",  "panel", "grate",
                                                            "tile",  "marble", "bark", "slate", "plank",
                                                            "hull",  "pipe",  "glyph", "vent",  "sand",
                                                            "ice",   "lavab", "ooze",  "gold",  "coil"};
constexpr std::array<std::uint32_t, 3> kSides = {64, 128, 256};
constexpr int kTexturesPerQuakeMap = 24;
constexpr int kPackageTexturesPerScale = 200;

// Takes exactly one draw from the caller's generator and keeps it in the range of a byte.
std::uint8_t Seed(BenchRandom& random) { return static_cast<std::uint8_t>(random.Below(256)); }

}  // namespace

std::vector<QuakeMapTextures> BenchQuakeMaps() {
  BenchRandom random(0x0DA7A);
  std::vector<QuakeMapTextures> maps;
  for (std::size_t m = 0; m < kQuakeMapNames.size(); ++m) {
    QuakeMapTextures map{std::string(kQuakeMapNames[m]), {}};
    for (int t = 0; t < kTexturesPerQuakeMap; ++t) {
      const std::string_view stem = kQuakeStems[static_cast<std::size_t>(random.Below(kQuakeStems.size()))];
      // The map's number and the texture's number make the name unique across the maps: the
      // longest possible, "wizmet12_24", fits the 16-byte name field of a Quake texture.
      const std::string name = std::string(stem) + std::to_string(m + 1) + "_" + std::to_string(t + 1);
      // Textures 0, 6, 12 and 18 of a map are the larger ones.
      const std::uint32_t side = t % 6 == 0 ? 128 : 64;
      map.textures.push_back(test::Miptex{name, side, side, Seed(random)});
    }
    // Sky, water and lava names recur from map to map, each time with a byte of its own: maps 0, 4
    // and 8 all hold "sky1".
    map.textures.push_back(test::Miptex{"sky" + std::to_string(m % 4 + 1), 256, 128, Seed(random)});
    map.textures.push_back(test::Miptex{"*water" + std::to_string(m % 3), 64, 64, Seed(random)});
    map.textures.push_back(test::Miptex{"*lava1", 64, 64, Seed(random)});
    // An animated button whose frames lie in this map, as Quake's do.
    for (const char frame : std::string_view("0123a")) {
      // The map's index ends the name, so each map has a separate family, "+0button3" to
      // "+abutton3" for index 3.
      const std::string name = std::string("+") + frame + "button" + std::to_string(m);
      map.textures.push_back(test::Miptex{name, 64, 64, Seed(random)});
    }
    maps.push_back(std::move(map));
  }
  return maps;
}

std::vector<test::Miptex> BenchPackageTextures(int scale) {
  BenchRandom random(0x7E47);
  const std::vector<QuakeMapTextures> quake_maps = BenchQuakeMaps();
  std::vector<test::Miptex> textures;
  const auto count = static_cast<std::size_t>(kPackageTexturesPerScale * scale);
  // A family uses one `i` for four textures, so `i` falls behind the size: at scale 1, five
  // families and 180 single textures make 200 with `i` ending at 184.
  for (int i = 0; textures.size() < count; ++i) {
    const std::string number = std::to_string(i);
    // Every fortieth texture is an animated family of four frames.
    if (i % 40 == 11 && textures.size() + 4 <= count) {
      for (const char frame : std::string_view("0123")) {
        textures.push_back(test::Miptex{std::string("+") + frame + "glow_" + number, 64, 64, Seed(random)});
      }
      continue;
    }
    const std::string_view stem = kPackageStems[static_cast<std::size_t>(i) % kPackageStems.size()];
    std::string name = std::string(stem) + "_" + number;
    if (i % 50 == 7) name = "*" + name;  // a liquid
    if (i % 100 == 3) {                  // redefines one of Quake's textures
      // `i` = 103 takes texture 1 of map 1, and 1203 wraps to map 0 but takes texture 12.
      const QuakeMapTextures& map = quake_maps[static_cast<std::size_t>(i / 100) % quake_maps.size()];
      name = map.textures[static_cast<std::size_t>(i / 100) % map.textures.size()].name;
    }
    const std::uint32_t width = kSides[static_cast<std::size_t>(random.Below(3))];
    const std::uint32_t height = kSides[static_cast<std::size_t>(random.Below(3))];
    textures.push_back(test::Miptex{name, width, height, Seed(random)});
  }
  return textures;
}

}  // namespace bldosrt::bench
