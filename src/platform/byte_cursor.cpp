/*
 * Moves fields between byte blocks and values, lowest byte first. The reader keeps a position and
 * a failure flag that stays set, so a caller can read a whole record and check once at the end;
 * the writer only appends, except where PatchI32 goes back.
 */
#include "platform/byte_cursor.h"

#include <algorithm>
#include <cstring>

namespace bldosrt {

void ByteReader::ReadBytes(void* destination, std::size_t size) {
  const std::size_t available = Remaining();
  // All or nothing: with 3 bytes left, a 4-byte read yields four zeros, and the jump to the end
  // makes later reads yield zeros too.
  if (size > available) {
    std::memset(destination, 0, size);
    failed_ = true;
    position_ = bytes_.size();
    return;
  }
  std::memcpy(destination, bytes_.data() + position_, size);
  position_ += size;
}

void ByteWriter::PutU16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::PutU32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::PutF64(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Low half first, the order in which DecodeU64 joins them.
  PutU32(static_cast<std::uint32_t>(bits));
  PutU32(static_cast<std::uint32_t>(bits >> 32));
}

void ByteWriter::PutBytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::PutText(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::PutChars(std::string_view text, std::size_t width) {
  const std::size_t used = std::min(text.size(), width);
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
  bytes_.insert(bytes_.end(), width - used, 0);
}

void ByteWriter::PatchI32(std::size_t position, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // The four bytes must already be written: at() throws beyond the end.
  for (int i = 0; i < 4; ++i) bytes_.at(position + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace bldosrt
