#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/package_builder.h"
#include "textures/bsp_faces.h"

namespace bldosrt::test {

inline constexpr std::size_t kBspLumps = 15;
inline constexpr std::size_t kBspHeaderBytes = 124;

// A BSP by its contents: the version and the bytes of each of the 15 lumps.
struct BspImage {
  std::int32_t version = 29;
  std::array<Bytes, kBspLumps> lumps;
};

// A BSP's header fields as stored: the version and each lump's offset and length.
struct BspLayout {
  std::int32_t version = 0;
  std::array<std::pair<std::int32_t, std::int32_t>, kBspLumps> lumps{};
};

// Lumps with distinct generated contents of lengths that are no multiples of 4 (lump i holds
// 4 i + 1 + i % 3 bytes; the texture lump as given).
BspImage SampleLumps(const Bytes& texture_lump);

// The BSP file of an image: the header, then the lumps in reverse index order, packed without
// padding, so a reader that relies on order or alignment shows. With `texture_names`, the
// texture lump is left out as the editor does: its offset field holds minus the position of the
// name block (stored behind the lumps) and its length field the block's length.
Bytes BuildBsp(const BspImage& image, const std::optional<std::string>& texture_names = std::nullopt);

// The data of a BSP entry: the head with the map name, then the encapsulated BSP.
Bytes BspEntryData(std::string_view map_name, const BspImage& image,
                   const std::optional<std::string>& texture_names = std::nullopt);

// Overwrites lump `lump`'s offset and length in a BSP that starts at `base` of `file`.
void SetLumpFields(Bytes& file, std::size_t base, std::size_t lump, std::int32_t offset, std::int32_t length);

BspLayout ReadBspLayout(const Bytes& file);
// The contents of a BSP file, each lump read at its stored offset and length.
BspImage ReadBspImage(const Bytes& file);

// The records of a texture lump by slot: the bytes of each record (header and width x height x
// 85 / 64 pixel bytes), none for a slot of -1.
std::vector<std::optional<Bytes>> TextureLumpRecords(const Bytes& lump);

// A texture lump with empty slots: count, offsets from the lump's start (-1 for an empty slot),
// then the records of the other slots in order.
Bytes TextureLumpWithSlots(const std::vector<std::optional<Miptex>>& slots);

// A Quake map's BSP that holds the given texture lump and small lumps beside it.
Bytes QuakeMapBsp(const Bytes& texture_lump, std::int32_t version = 29);
// A Quake map's BSP whose texture lump holds a 16 x 16 texture of each name, in that order.
Bytes QuakeMapOfTextures(const std::vector<std::string>& names, std::int32_t version = 29);

// A BSP as a map tool writes it around a texture lump: a texinfo record for each face, naming the
// face's texture slot in `face_slots`, and the faces in the record layout of `version` (28, 29,
// kBsp2Version, k2psbVersion); the other lumps as SampleLumps gives them.
Bytes MapToolBsp(const Bytes& texture_lump, const std::vector<std::int32_t>& face_slots, std::int32_t version = 29);

}  // namespace bldosrt::test
