#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// Little-endian decoding of fixed-size fields from a byte block.
inline std::uint16_t DecodeU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t DecodeU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t DecodeU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(DecodeU32(p)) |
         (static_cast<std::uint64_t>(DecodeU32(p + 4)) << 32);
}

// The little-endian field reads of any byte source that offers ReadBytes(destination, size).
template <typename Source>
class LittleEndianFields {
 public:
  std::uint8_t ReadU8() {
    std::uint8_t value;
    Self().ReadBytes(&value, 1);
    return value;
  }
  std::uint16_t ReadU16() {
    std::uint8_t field[2];
    Self().ReadBytes(field, sizeof field);
    return DecodeU16(field);
  }
  std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
  std::uint32_t ReadU32() {
    std::uint8_t field[4];
    Self().ReadBytes(field, sizeof field);
    return DecodeU32(field);
  }
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  double ReadF64() {
    std::uint8_t field[8];
    Self().ReadBytes(field, sizeof field);
    return std::bit_cast<double>(DecodeU64(field));
  }

 private:
  Source& Self() { return static_cast<Source&>(*this); }
};

// Reads little-endian fields from a block in file order. A read past the end of the block
// yields zero bytes and leaves the cursor failed, like a short read of a package stream.
class ByteReader : public LittleEndianFields<ByteReader> {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Copies `size` bytes; bytes past the end of the block read as zero.
  void ReadBytes(void* destination, std::size_t size);

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
  void Skip(std::size_t size) { position_ += size; }
  bool Failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// Appends little-endian fields to a byte block in file order.
class ByteWriter {
 public:
  void PutU8(std::uint8_t value) { bytes_.push_back(value); }
  void PutU16(std::uint16_t value);
  void PutI16(std::int16_t value) { PutU16(static_cast<std::uint16_t>(value)); }
  void PutU32(std::uint32_t value);
  void PutI32(std::int32_t value) { PutU32(static_cast<std::uint32_t>(value)); }
  void PutF64(double value);
  void PutBytes(std::span<const std::uint8_t> bytes);
  void PutText(std::string_view text);
  // A fixed character field: the text's first `width` characters, 0-filled behind them.
  void PutChars(std::string_view text, std::size_t width);
  // Overwrites an already written 32-bit field, for offsets known only later.
  void PatchI32(std::size_t position, std::int32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace bldosrt
