#include "package_file/package_writer.h"

namespace bldosrt {
namespace {

constexpr std::array<char, 4> kPackageMagic = {'B', 'R', 'L', 'K'};

void CheckEntry(const PackageEntryPlan& item) {
  if (item.name.size() > kEntryNameSize) {
    throw PackageLimitError("the entry name " + item.name + " is longer than " + std::to_string(kEntryNameSize) +
                            " characters");
  }
  if (item.size <= 0) throw PackageLimitError("the entry " + item.name + " holds no data");
  if (item.size > kMaxPackageBytes) {
    throw PackageLimitError("the entry " + item.name + " is larger than 2 GB");
  }
}

}  // namespace

PackageLayout LayOutPackage(std::span<const PackageEntryPlan> items) {
  if (items.size() > kMaxPackageEntries) {
    throw PackageLimitError("a package holds at most " + std::to_string(kMaxPackageEntries) + " entries, not " +
                            std::to_string(items.size()));
  }
  PackageLayout layout;
  std::int64_t position = kPackageHeaderSize;
  for (const PackageEntryPlan& item : items) {
    CheckEntry(item);
    PackageEntry entry;
    entry.name = item.name;
    entry.type = static_cast<std::uint16_t>(item.type);
    entry.offset = static_cast<std::int32_t>(position);
    position += item.size;
    if (position > kMaxPackageBytes) throw PackageLimitError("the package would be larger than 2 GB");
    entry.size = static_cast<std::int32_t>(item.size);
    layout.directory.push_back(std::move(entry));
  }
  const std::int64_t directory_size = static_cast<std::int64_t>(items.size() * kPackageEntrySize);
  if (position + directory_size > kMaxPackageBytes) throw PackageLimitError("the package would be larger than 2 GB");
  layout.header.magic = kPackageMagic;
  layout.header.directory_offset = static_cast<std::int32_t>(position);
  layout.header.directory_size = static_cast<std::int32_t>(directory_size);
  return layout;
}

void WritePackage(OutStream& out, std::span<const PackageItem> items) {
  std::vector<PackageEntryPlan> plans;
  for (const PackageItem& item : items) {
    plans.push_back(PackageEntryPlan{item.name, item.type, static_cast<std::int64_t>(item.data.size())});
  }
  const PackageLayout layout = LayOutPackage(plans);
  const std::vector<std::uint8_t> header = WritePackageHeader(layout.header);
  out.Write(header.data(), header.size());
  for (const PackageItem& item : items) out.Write(item.data.data(), item.data.size());
  for (const PackageEntry& entry : layout.directory) {
    const std::vector<std::uint8_t> record = WritePackageEntry(entry);
    out.Write(record.data(), record.size());
  }
}

std::vector<std::uint8_t> PackageBytes(std::span<const PackageItem> items) {
  MemoryStream out;
  WritePackage(out, items);
  return out.Bytes();
}

}  // namespace bldosrt
