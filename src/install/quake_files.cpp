#include "install/quake_files.h"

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

}  // namespace

std::unique_ptr<ReadStream> FindInPak(std::string_view pak, std::string_view name) {
  auto stream = std::make_unique<ReadStream>();
  const std::int16_t count = OpenPakDirectory(*stream, pak);
  PakEntry entry;
  for (std::int16_t i = 0; i < count && ReadPakEntry(*stream, entry); ++i) {
    if (SameText(entry.name, name)) {
      stream->Seek(entry.offset);
      return stream;
    }
  }
  return nullptr;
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
  std::vector<std::string> archives;
  for (const DirectoryEntry& entry : ListDirectory(id1, "*.PAK")) {
    // Only regular files are archives: opening a FIFO or a device of that name could block.
    if (entry.regular_file) archives.push_back(entry.host_path);
  }
  return archives;
}

std::unique_ptr<ReadStream> OpenQuakeFile(std::string_view quake_directory, std::string_view name) {
  for (const std::string& archive : QuakeArchives(quake_directory)) {
    if (auto stream = FindInPak(archive, name)) return stream;
  }
  std::string plain = std::string(quake_directory) + "\\ID1\\" + std::string(name);
  for (char& c : plain) {
    if (c == '/') c = '\\';
  }
  auto stream = std::make_unique<ReadStream>();
  if (!stream->Open(plain)) return nullptr;
  return stream;
}

std::unique_ptr<ReadStream> FindQuakeFile(Console& console, std::string_view quake_directory, std::string_view name) {
  auto stream = OpenQuakeFile(quake_directory, name);
  if (!stream) FatalError(console, "Quake file not found : " + std::string(name));
  return stream;
}

}  // namespace bldosrt
