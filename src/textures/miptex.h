#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/streams.h"

namespace bldosrt {

inline constexpr std::size_t kMiptexHeaderSize = 40;
inline constexpr std::size_t kMiptexNameSize = 16;

// Quake's texture header. Only width and height mean anything to the run-time; every other field
// is carried through unchanged, the name apart when a lookup renames the texture.
struct MiptexHeader {
  std::array<char, kMiptexNameSize> name{};    // 0: ended by a 0 byte unless all 16 are used
  std::uint32_t width = 0;                     // 16
  std::uint32_t height = 0;                    // 20
  std::array<std::uint32_t, 4> mip_offsets{};  // 24: the four mip levels, from the header's start
};

// Reads the header field by field; the stream form reads its 40 bytes, then decodes them.
MiptexHeader ReadMiptexHeader(ByteReader& reader);
MiptexHeader ReadMiptexHeader(ReadStream& input);
std::vector<std::uint8_t> WriteMiptexHeader(const MiptexHeader& header);

// The bytes of the four mip levels behind the header: width x height x 85 / 64, in 32-bit
// arithmetic as the format defines it (the product wraps).
std::uint32_t MiptexPixelSize(const MiptexHeader& header);

}  // namespace bldosrt
