#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "package_file/package_format.h"
#include "platform/streams.h"

namespace bldosrt {

// The most entries a directory holds: the reader takes the directory as one block of at most
// 65,535 bytes, so 1,023 whole records.
inline constexpr std::size_t kMaxPackageEntries = 65535 / kPackageEntrySize;
// Offsets and sizes are signed 32-bit: no entry and no package may pass this.
inline constexpr std::int64_t kMaxPackageBytes = std::numeric_limits<std::int32_t>::max();

// A package that the format cannot hold: too many entries, an entry or a whole package past
// 2 GB, a name longer than the record's field, an entry without data (which the reader skips).
struct PackageLimitError : std::length_error {
  using std::length_error::length_error;
};

// One entry to write: its directory name and type, and its data area.
struct PackageItem {
  std::string name;
  EntryType type = EntryType::kDescription;
  std::vector<std::uint8_t> data;
};

// An entry by the size of its data, for laying out a package before its data are at hand.
struct PackageEntryPlan {
  std::string name;
  EntryType type = EntryType::kDescription;
  std::int64_t size = 0;
};

// The header and directory of a package whose data areas follow the header in the order of the
// entries, one after the other; the directory follows the last. Throws PackageLimitError.
struct PackageLayout {
  PackageHeader header;
  std::vector<PackageEntry> directory;
};
PackageLayout LayOutPackage(std::span<const PackageEntryPlan> entries);

// Writes the whole package: header, data areas, directory. Throws PackageLimitError before it
// writes anything.
void WritePackage(OutStream& out, std::span<const PackageItem> items);
std::vector<std::uint8_t> PackageBytes(std::span<const PackageItem> items);

}  // namespace bldosrt
