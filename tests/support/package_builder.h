#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package_file/package_format.h"

namespace bldosrt::test {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
void WriteFile(const std::string& host_path, const Bytes& bytes);
void WriteFile(const std::string& host_path, std::string_view text);
Bytes ReadFile(const std::string& host_path);
std::string ReadText(const std::string& host_path);

// Builds a package file: the header, the entries' data areas one after the other, then the
// directory. An entry may also be given with an offset and size of its own, for broken packages.
class PackageBuilder {
 public:
  PackageBuilder& Add(std::string name, EntryType type, Bytes data);
  PackageBuilder& AddTyped(std::string name, std::uint16_t type, Bytes data);
  // An entry whose directory record says what it is told, with no data of its own.
  PackageBuilder& AddRecord(const PackageEntry& entry);
  // Overrides the header, for broken packages.
  PackageBuilder& Magic(std::string magic);
  PackageBuilder& DirectorySize(std::int32_t size);

  // A package that the format holds is written by the package writer; one given broken records
  // or header fields is put together here as it was told.
  Bytes Build() const;
  void WriteTo(const std::string& host_path) const;

 private:
  struct Item {
    PackageEntry entry;
    Bytes data;
    bool raw = false;
  };
  bool IsWellFormed() const;

  std::vector<Item> items_;
  std::string magic_ = "BRLK";
  std::optional<std::int32_t> directory_size_;
};

// Data areas of the entry types.
Bytes FileDefData(std::string_view content, std::string_view name);
Bytes FileLinkData(std::string_view name);

// A Quake miptex record: 40-byte header and width x height x 85 / 64 pixel bytes.
struct Miptex {
  std::string name;
  std::uint32_t width = 16;
  std::uint32_t height = 16;
  std::uint8_t seed = 1;  // pixels are seed, seed + 1, ... so records differ
};
Bytes MiptexRecord(const Miptex& texture);
// A texture lump: count, offsets from the start of the lump, then the records.
Bytes TextureLumpData(const std::vector<Miptex>& textures);

// The head shared by map and BSP entries: HeaderLength, the 8-character name, the SkipFlag.
Bytes MapHead(std::string_view name, std::uint8_t skip_flag = 0, std::int32_t header_length = 16);

// BLDOSRT.TEX: count, capacity, growth step, items, duplicates flag.
Bytes TextureListFile(const std::vector<std::string>& items, std::int16_t capacity = -1);

// A PAK archive holding the named files.
Bytes PakArchive(const std::vector<std::pair<std::string, Bytes>>& files);

}  // namespace bldosrt::test
