#include "install/quake_files.h"

#include <algorithm>
#include <optional>

#include "install/names.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "platform/dos_files.h"

namespace bldosrt {
namespace {

constexpr std::size_t kPakEntrySize = 64;
constexpr std::size_t kPakNameSize = 56;

// One record of an archive's directory.
struct PakEntry {
  std::string name;         // 0: up to 56 characters, "/" between directories
  std::int32_t offset = 0;  // 56: the file's data; the length at 60 is not used
};

// Opens an archive by its host path and leaves the stream at its directory; gives the number of
// entries the lookup looks at, or none (and a closed stream) when it is no archive.
std::int16_t OpenPakDirectory(ReadStream& stream, std::string_view pak) {
  if (!stream.OpenHostPath(std::string(pak))) return 0;
  std::uint8_t header[12];
  stream.Read(header, sizeof header);
  if (stream.Failed() || std::string_view(reinterpret_cast<const char*>(header), 4) != "PACK") {
    stream.Close();
    return 0;
  }
  const std::int32_t directory_offset = static_cast<std::int32_t>(DecodeU32(header + 4));
  const std::int32_t directory_length = static_cast<std::int32_t>(DecodeU32(header + 8));
  stream.Seek(directory_offset);
  // Only the low 16 bits of the entry count count, as a signed number.
  return static_cast<std::int16_t>(directory_length / static_cast<std::int32_t>(kPakEntrySize));
}

// The next directory record; false once the stream has failed.
bool ReadPakEntry(ReadStream& stream, PakEntry& entry) {
  std::uint8_t record[kPakEntrySize];
  stream.Read(record, sizeof record);
  if (stream.Failed()) return false;
  entry.name = CharsToString(std::span(reinterpret_cast<const char*>(record), kPakNameSize));
  entry.offset = static_cast<std::int32_t>(DecodeU32(record + 56));
  return true;
}

// The number n of an archive named PAKn.PAK (letter case ignored), or none for any other name.
std::optional<unsigned long> ArchiveNumber(std::string_view name) {
  constexpr std::string_view kStart = "PAK";
  constexpr std::string_view kEnd = ".PAK";
  if (name.size() <= kStart.size() + kEnd.size() || !SameText(name.substr(0, kStart.size()), kStart) ||
      !SameText(name.substr(name.size() - kEnd.size()), kEnd)) {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  // More digits than any archive number has would overflow; such a name sorts among the others.
  if (digits.size() > 9) return std::nullopt;
  unsigned long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  return number;
}

// Quake itself reads pak0.pak, pak1.pak, ... in the order of their numbers, and a DOS listing
// gave them in that order; a Linux listing comes in hash order. So numbered archives come first
// by number (by name between equal numbers such as PAK1 and pak01), then the others by name.
bool ArchiveComesFirst(const DirectoryEntry& a, const DirectoryEntry& b) {
  const std::optional<unsigned long> number_a = ArchiveNumber(a.name);
  const std::optional<unsigned long> number_b = ArchiveNumber(b.name);
  if (number_a.has_value() != number_b.has_value()) return number_a.has_value();
  if (number_a && *number_a != *number_b) return *number_a < *number_b;
  const std::string lower_a = LowerCased(a.name);
  const std::string lower_b = LowerCased(b.name);
  if (lower_a != lower_b) return lower_a < lower_b;
  return a.name < b.name;
}

// Opens the archive on `stream` and leaves it at the data of `name`, whose offset it gives; none
// (the stream closed) when the archive lacks it or is no archive.
std::optional<std::int64_t> SeekInPak(ReadStream& stream, std::string_view pak, std::string_view name) {
  const std::int16_t count = OpenPakDirectory(stream, pak);
  PakEntry entry;
  for (std::int16_t i = 0; i < count && ReadPakEntry(stream, entry); ++i) {
    if (SameText(entry.name, name)) {
      stream.Seek(entry.offset);
      return entry.offset;
    }
  }
  stream.Close();
  return std::nullopt;
}

std::string PlainQuakeFile(std::string_view quake_directory, std::string_view name) {
  std::string plain = std::string(quake_directory) + "\\ID1\\" + std::string(name);
  for (char& c : plain) {
    if (c == '/') c = '\\';
  }
  return plain;
}

}  // namespace

std::unique_ptr<ReadStream> FindInPak(std::string_view pak, std::string_view name) {
  auto stream = std::make_unique<ReadStream>();
  if (!SeekInPak(*stream, pak, name)) return nullptr;
  return stream;
}

std::vector<std::string> PakFileNames(std::string_view pak) {
  ReadStream stream;
  const std::int16_t count = OpenPakDirectory(stream, pak);
  std::vector<std::string> names;
  PakEntry entry;
  for (std::int16_t i = 0; i < count && ReadPakEntry(stream, entry); ++i) names.push_back(std::move(entry.name));
  return names;
}

std::vector<std::string> QuakeArchives(std::string_view quake_directory) {
  const std::string id1 = std::string(quake_directory) + "\\ID1\\";
  std::vector<DirectoryEntry> listed = ListDirectory(id1, "*.PAK");
  std::sort(listed.begin(), listed.end(), ArchiveComesFirst);
  std::vector<std::string> archives;
  for (const DirectoryEntry& entry : listed) {
    // Only regular files are archives: opening a FIFO or a device of that name could block.
    if (entry.regular_file) archives.push_back(entry.host_path);
  }
  return archives;
}

std::unique_ptr<ReadStream> OpenQuakeFile(std::string_view quake_directory, std::string_view name) {
  auto stream = std::make_unique<ReadStream>();
  for (const std::string& archive : QuakeArchives(quake_directory)) {
    if (SeekInPak(*stream, archive, name)) return stream;
  }
  if (!stream->Open(PlainQuakeFile(quake_directory, name))) return nullptr;
  return stream;
}

std::optional<QuakeFileLocation> LocateQuakeFile(std::string_view quake_directory, std::string_view name) {
  ReadStream stream;
  for (const std::string& archive : QuakeArchives(quake_directory)) {
    if (const auto offset = SeekInPak(stream, archive, name)) return QuakeFileLocation{archive, *offset};
  }
  std::string plain = HostPath(PlainQuakeFile(quake_directory, name));
  if (!stream.OpenHostPath(plain)) return std::nullopt;
  return QuakeFileLocation{std::move(plain), 0};
}

std::unique_ptr<ReadStream> FindQuakeFile(Console& console, std::string_view quake_directory, std::string_view name) {
  auto stream = OpenQuakeFile(quake_directory, name);
  if (!stream) FatalError(console, "Quake file not found : " + std::string(name));
  return stream;
}

}  // namespace bldosrt
