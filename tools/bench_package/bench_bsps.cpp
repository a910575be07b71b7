/*
 * Makes the BSP entries of the benchmark package from a seed: random bytes fill most lumps, and
 * generated text makes the entities. The texture lump either holds the embedded textures or stays
 * empty beside a block of texture names. One generator serves the whole entry, so the order in
 * which the parts are made shapes their contents.
 */
#include "bench_package/bench_bsps.h"

#include <array>

#include "bench_package/bench_random.h"
#include "support/bsp_builder.h"

namespace bldosrt::bench {
namespace {

constexpr std::size_t kEntitiesLump = 0;
constexpr std::size_t kTextureLump = 2;

// Lump sizes in bytes, by lump number; the texture lump comes from its textures.
constexpr std::array<std::size_t, test::kBspLumps> kLumpSizes = {
    0,       80'000, 0,      72'000, 120'000, 96'000, 32'000, 100'000,
    200'000, 64'000, 56'000, 12'000, 36'000,  72'000, 1'280};

// Each random number gives eight bytes, lowest first. The inner bound cuts the last one short when
// the size is no multiple of 8, and a size of 0 draws nothing.
test::Bytes Filler(std::size_t size, BenchRandom& random) {
  test::Bytes bytes(size);
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t word = random.Next();
    for (std::size_t k = i; k < i + 8 && k < size; ++k, word >>= 8) bytes[k] = static_cast<std::uint8_t>(word);
  }
  return bytes;
}

test::Bytes EntitiesText(std::string_view map_name, BenchRandom& random) {
  std::string text = "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + std::string(map_name) +
                     "\"\n\"wad\" \"gfx/Brimlock.wad\"\n}\n";
  for (int i = 0; i < 300; ++i) {
    text += "{\n\"classname\" \"light\"\n\"origin\" \"" + std::to_string(random.Between(-2048, 2048)) + " " +
            std::to_string(random.Between(-2048, 2048)) + " " + std::to_string(random.Between(0, 512)) +
            "\"\n\"light\" \"200\"\n}\n";
  }
  // The entities lump is text ended by a zero byte, which counts towards its size.
  text.push_back('\0');
  return test::Bytes(text.begin(), text.end());
}

}  // namespace

test::Bytes BenchBspEntry(std::string_view map_name, const std::vector<test::Miptex>& embedded,
                          const std::vector<std::string>& left_out, std::uint64_t seed) {
  BenchRandom random(seed);
  test::BspImage image;
  for (std::size_t i = 0; i < test::kBspLumps; ++i) image.lumps[i] = Filler(kLumpSizes[i], random);
  // The entities and texture lumps have size 0 in the table, so nothing was drawn for them before
  // they are set here.
  image.lumps[kEntitiesLump] = EntitiesText(map_name, random);
  if (left_out.empty()) {
    image.lumps[kTextureLump] = test::TextureLumpData(embedded);
    return test::BspEntryData(map_name, image);
  }
  std::string names;
  // Each name gets its own line end, the last one too: "a" and "b" become "a\r\nb\r\n".
  for (const std::string& name : left_out) names += name + "\r\n";
  return test::BspEntryData(map_name, image, names);
}

}  // namespace bldosrt::bench
