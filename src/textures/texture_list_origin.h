#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// What a texture list made from a Quake installation was made from: the Quake directory (its
// host path, as the maker was given it) and a fingerprint of the files that hold its maps (each
// PAK archive of id1 and each plain map of id1/maps, by name, size and time of change). A list
// from the level editor records none.
struct TextureListOrigin {
  std::string quake_directory;
  std::uint64_t maps_fingerprint = 0;
};

// The origin that a list made now from the maps of that Quake directory (a DOS name) records.
TextureListOrigin OriginOf(std::string_view quake_directory);

// The record of the origin, put after the whole stored list: the directory's bytes, the
// fingerprint (low, then high 32 bits), the directory's length (16 bits) and the mark
// "BLTXFROM", the last bytes of the file. A reader of the list stops after its items and never
// sees it, so lists with and without the record read alike.
std::vector<std::uint8_t> StoreOrigin(const TextureListOrigin& origin);

// The origin recorded at the end of a stored list; none for a list without the record.
std::optional<TextureListOrigin> RecordedOrigin(const std::vector<std::uint8_t>& stored);

// Why a list that recorded `made` does not list the maps of `now`: made for another Quake
// directory, or before that directory's maps changed; none when it lists them.
std::optional<std::string> StaleListReason(const TextureListOrigin& made, const TextureListOrigin& now);

}  // namespace bldosrt
