#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

inline constexpr std::size_t kPackageHeaderSize = 12;
inline constexpr std::size_t kPackageEntrySize = 64;
inline constexpr std::size_t kEntryNameSize = 52;

// The 12 bytes at the start of a package.
struct PackageHeader {
  std::array<char, 4> magic{};    // 0: "BRLK"
  std::int32_t directory_offset = 0;  // 4: file offset of the directory
  std::int32_t directory_size = 0;    // 8: bytes; entry count = size / 64
};

// The entry types of a package directory.
enum class EntryType : std::uint16_t {
  kDescription = 0,
  kMap = 1,
  kQuakeCPatch = 2,
  kBspFile = 3,
  kTextureDef = 4,
  kFileDef = 5,
  kTextureLink = 6,
  kFileLink = 7,
};
inline constexpr std::uint16_t kEntryTypeCount = 8;

// The display names of the entry types, 12 characters each, shown in the log.
inline constexpr std::array<std::string_view, kEntryTypeCount> kEntryTypeNames = {
    " Description", "         Map", "QuakeC patch", "    BSP file",
    "Texture def.", "   File def.", "Texture link", "   File link"};

// One 64-byte directory record.
struct PackageEntry {
  std::string name;            // 0: 52 characters, 0-terminated unless full
  std::uint16_t type = 0;      // 52: EntryType code (codes above 7 name no type)
  std::int32_t offset = 0;     // 56: file offset of the entry's data
  std::int32_t size = 0;       // 60: size of the data; 0 or less means the entry is ignored
};

PackageHeader ReadPackageHeader(std::span<const std::uint8_t> bytes);
PackageEntry ReadPackageEntry(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePackageHeader(const PackageHeader& header);
std::vector<std::uint8_t> WritePackageEntry(const PackageEntry& entry);

}  // namespace bldosrt
