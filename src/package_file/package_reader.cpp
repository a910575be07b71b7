#include "package_file/package_reader.h"

#include <algorithm>

#include "install/names.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxDescriptionFileName = 127;

std::size_t NamePartStart(const std::string& name) {
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

bool OpenPackage(Console& console, const std::string& name, ReadStream& stream,
                 std::vector<PackageEntry>& directory) {
  if (!stream.Open(name)) return false;
  return ReadPackageDirectory(console, name, stream, directory);
}

bool ReadPackageDirectory(Console& console, const std::string& name, ReadStream& stream,
                          std::vector<PackageEntry>& directory) {
  std::uint8_t header_bytes[kPackageHeaderSize];
  stream.Read(header_bytes, sizeof header_bytes);
  if (stream.Failed()) {
    stream.Close();
    return false;
  }
  const PackageHeader header = ReadPackageHeader(header_bytes);
  if (std::string_view(header.magic.data(), 4) != "BRLK") {
    FatalError(console, "File " + name + " is not a Brimlock file");
  }
  // The directory is one block of the low 16 bits of the size field, so the format holds at most
  // 1,023 entries. A larger size field is outside the format and refused, as is a block that runs
  // past the end of the file.
  if (header.directory_size > static_cast<std::int32_t>(kMaxDirectoryBytes)) {
    FatalError(console, "File format error : " + name);
  }
  std::vector<std::uint8_t> block(static_cast<std::uint16_t>(header.directory_size));
  stream.Seek(header.directory_offset);
  stream.Read(block.data(), block.size());
  if (stream.Failed()) FatalError(console, "File format error : " + name);
  const std::int32_t entry_count = std::max(0, header.directory_size / static_cast<std::int32_t>(kPackageEntrySize));
  directory.clear();
  directory.reserve(static_cast<std::size_t>(entry_count));
  for (std::int32_t i = 0; i < entry_count; ++i) {
    directory.push_back(ReadPackageEntry(
        std::span<const std::uint8_t>(block).subspan(static_cast<std::size_t>(i) * kPackageEntrySize, kPackageEntrySize)));
  }
  return true;
}

CompletedPackageName CompletePackageName(const std::string& argument) {
  CompletedPackageName completed{Cut(argument, kMaxString), {}};
  const std::string name_part = completed.package_name.substr(NamePartStart(completed.package_name));
  const std::size_t dot = name_part.find('.');
  if (dot == std::string::npos) {
    completed.description_file_name = name_part + ".TXT";
    completed.package_name = Cut(completed.package_name + ".blx", kMaxString);
  } else {
    completed.description_file_name = name_part.substr(0, dot + 1) + "TXT";
  }
  completed.description_file_name = Cut(completed.description_file_name, kMaxDescriptionFileName);
  return completed;
}

bool OpenCommandLineFile(ReadStream& stream, const std::string& package_name) {
  // A name that came as no UTF-8 holds the host's own bytes: an archive from DOS keeps its names
  // in code page 437 bytes, and such a file is found by them before their UTF-8 form is tried.
  const bool beyond_ascii = std::any_of(package_name.begin(), package_name.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (beyond_ascii && package_name.find('\\') == std::string::npos && stream.OpenHostPath(package_name)) return true;
  return stream.Open(package_name);
}

void OpenCommandLinePackage(Console& console, PackageState& state, const std::string& argument) {
  CompletedPackageName completed = CompletePackageName(argument);
  state.PackageName = std::move(completed.package_name);
  state.DescriptionFileName = std::move(completed.description_file_name);
  auto stream = std::make_unique<ReadStream>();
  if (!OpenCommandLineFile(*stream, state.PackageName) ||
      !ReadPackageDirectory(console, state.PackageName, *stream, state.PackageDirectory)) {
    FatalError(console, "File not found : " + state.PackageName);
  }
  state.PackageStream = stream.get();
  state.top_level_streams.push_back(std::move(stream));
}

}  // namespace bldosrt
