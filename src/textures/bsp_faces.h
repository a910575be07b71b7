#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace bldosrt {

// The versions that the map tools write for maps too large for version 29: "BSP2", and the older
// "2PSB", read as the little-endian number of their four letters. Both keep the texture and
// texinfo lumps of version 29 and widen the face records' fields to 32 bits.
inline constexpr std::int32_t kBsp2Version = 0x32505342;  // "BSP2"
inline constexpr std::int32_t k2psbVersion = 0x42535032;  // "2PSB"

inline constexpr std::size_t kTexinfoLump = 6;
inline constexpr std::size_t kFaceLump = 7;

// A texinfo record: two texture axes of four floats each, then the index of its texture slot and
// its flags.
inline constexpr std::size_t kTexinfoSize = 40;
inline constexpr std::size_t kTexinfoMiptexOffset = 32;  // i32

// Where a face record keeps the index of its texinfo, by version: in version 28 and 29 a u16
// behind the plane (u16), the side (u16), the first edge (i32) and the edge count (u16); in BSP2
// and 2PSB an i32 behind those four fields as i32.
struct FaceLayout {
  std::size_t size = 0;
  std::size_t texinfo_offset = 0;
  bool wide = false;  // the texinfo index is an i32, not a u16
};
inline constexpr FaceLayout kFace29{20, 10, false};
inline constexpr FaceLayout kFaceWide{28, 16, true};

// The face layout of a BSP version whose faces the system reads; none for another version.
std::optional<FaceLayout> FaceLayoutOf(std::int32_t version);

}  // namespace bldosrt
