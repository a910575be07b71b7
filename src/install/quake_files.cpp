#include "install/quake_files.h"

#include "install/names.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "platform/dos_files.h"

namespace bldosrt {
namespace {

constexpr std::size_t kPakEntrySize = 64;
constexpr std::size_t kPakNameSize = 56;

}  // namespace

std::unique_ptr<ReadStream> FindInPak(std::string_view pak, std::string_view name) {
  auto stream = std::make_unique<ReadStream>();
  if (!stream->Open(pak)) return nullptr;
  std::uint8_t header[12];
  stream->Read(header, sizeof header);
  if (stream->Failed() || std::string_view(reinterpret_cast<const char*>(header), 4) != "PACK") return nullptr;
  const std::int32_t directory_offset = static_cast<std::int32_t>(DecodeU32(header + 4));
  const std::int32_t directory_length = static_cast<std::int32_t>(DecodeU32(header + 8));
  // Only the low 16 bits of the entry count count, as a signed number.
  const auto count = static_cast<std::int16_t>(directory_length / static_cast<std::int32_t>(kPakEntrySize));
  stream->Seek(directory_offset);
  std::uint8_t entry[kPakEntrySize];
  for (std::int16_t i = 0; i < count && !stream->Failed(); ++i) {
    stream->Read(entry, sizeof entry);
    const std::string stored = CharsToString(std::span(reinterpret_cast<const char*>(entry), kPakNameSize));
    if (!stream->Failed() && SameText(stored, name)) {
      stream->Seek(static_cast<std::int32_t>(DecodeU32(entry + 56)));
      return stream;
    }
  }
  return nullptr;
}

std::unique_ptr<ReadStream> FindQuakeFile(Console& console, std::string_view quake_directory, std::string_view name) {
  const std::string id1 = std::string(quake_directory) + "\\ID1\\";
  for (const DirectoryEntry& entry : ListDirectory(id1, "*.PAK")) {
    if (entry.kind == EntryKind::kDirectory) continue;
    if (auto stream = FindInPak(id1 + entry.name, name)) return stream;
  }
  std::string plain = id1 + std::string(name);
  for (char& c : plain) {
    if (c == '/') c = '\\';
  }
  auto stream = std::make_unique<ReadStream>();
  if (!stream->Open(plain)) FatalError(console, "Quake file not found : " + std::string(name));
  return stream;
}

}  // namespace bldosrt
