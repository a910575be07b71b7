#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/streams.h"

namespace bldosrt {

inline constexpr std::size_t kBspLumpCount = 15;
inline constexpr std::size_t kBspHeaderSize = 124;
inline constexpr std::size_t kTextureLump = 2;

// One lump's place in a BSP, counted from the BSP's first byte.
struct BspLump {
  std::int32_t offset = 0;
  std::int32_t length = 0;
};

// Quake's BSP header: the version, then an offset and a length for each of the 15 lumps.
struct BspHeader {
  std::int32_t version = 0;                    // 0
  std::array<BspLump, kBspLumpCount> lumps{};  // 4 + 8 i: offset, 8 + 8 i: length
};

// The versions that the run-time reads: 28 and 29.
bool IsBspVersion(std::int32_t version);

// Reads the header field by field; the stream form reads its 124 bytes, then decodes them.
BspHeader ReadBspHeader(ByteReader& reader);
BspHeader ReadBspHeader(ReadStream& input);
std::vector<std::uint8_t> WriteBspHeader(const BspHeader& header);

}  // namespace bldosrt
