/*
 * Ties a stored texture list to the Quake maps it was made from. OriginOf hashes the names and
 * stamps of the map files, not their contents. StoreOrigin packs that with the directory into a
 * trailer, which RecordedOrigin parses back from the end of the stored bytes. StaleListReason then
 * compares a recorded origin with a current one, so writer and parser must keep the same layout.
 */
#include "textures/texture_list_origin.h"

#include <span>

#include "install/names.h"
#include "install/quake_files.h"
#include "platform/byte_cursor.h"
#include "platform/dos_files.h"
#include "platform/file_stamp.h"
#include "platform/host_file.h"

namespace bldosrt {
namespace {

constexpr std::string_view kOriginMark = "BLTXFROM";
constexpr std::size_t kTrailerSize = 8 + 2 + kOriginMark.size();  // fingerprint, length, mark
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// A 64-bit FNV-1a hash. Its value depends on the order of the Add calls, so the same files added
// in another order give another fingerprint.
class Fingerprint {
 public:
  void Add(std::string_view text) {
    for (const char c : text) Byte(static_cast<std::uint8_t>(c));
    // The 0 byte ends the text, so "ab" then "c" hashes differently from "a" then "bc".
    Byte(0);
  }
  void Add(std::int64_t number) {
    // Goes in low byte first, whatever the host's byte order; -1 becomes eight 0xFF bytes.
    for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> shift));
  }
  std::uint64_t Value() const { return value_; }

 private:
  void Byte(std::uint8_t byte) { value_ = (value_ ^ byte) * kFnvPrime; }
  std::uint64_t value_ = kFnvOffset;
};

// A file that holds maps, by its name in lower case (the directory is the origin's own) and its
// stamp; a file that cannot be seen counts by its name alone.
void AddMapFile(Fingerprint& fingerprint, const std::string& host_path) {
  fingerprint.Add(LowerCased(HostLeafOf(host_path)));
  const std::optional<FileStamp> stamp = StampOfHostPath(host_path);
  // Without a stamp, -1 stands for both size and time, so a file that becomes visible later
  // changes the fingerprint.
  fingerprint.Add(stamp ? stamp->size : -1);
  fingerprint.Add(stamp ? stamp->modified : -1);
}

}  // namespace

TextureListOrigin OriginOf(std::string_view quake_directory) {
  Fingerprint fingerprint;
  for (const std::string& archive : QuakeArchives(quake_directory)) AddMapFile(fingerprint, archive);
  fingerprint.Add("maps");  // the plain maps apart from the archives
  for (const DirectoryEntry& entry : ListDirectory(std::string(quake_directory) + "\\ID1\\MAPS", "*.BSP")) {
    if (entry.kind != EntryKind::kDirectory) AddMapFile(fingerprint, entry.host_path);
  }
  return TextureListOrigin{HostPath(quake_directory), fingerprint.Value()};
}

std::vector<std::uint8_t> StoreOrigin(const TextureListOrigin& origin) {
  ByteWriter writer;
  // A directory too long for its length field is cut: the fingerprint still tells the maps.
  const std::string_view directory = std::string_view(origin.quake_directory).substr(0, 0xFFFF);
  writer.PutText(directory);
  writer.PutU32(static_cast<std::uint32_t>(origin.maps_fingerprint));
  writer.PutU32(static_cast<std::uint32_t>(origin.maps_fingerprint >> 32));
  writer.PutU16(static_cast<std::uint16_t>(directory.size()));
  writer.PutText(kOriginMark);
  return writer.Take();
}

std::optional<TextureListOrigin> RecordedOrigin(const std::vector<std::uint8_t>& stored) {
  if (stored.size() < kTrailerSize) return std::nullopt;
  // The trailer's fixed 18 bytes come last, so they are found without knowing the directory's
  // length, which they state.
  const std::span<const std::uint8_t> trailer(stored.data() + stored.size() - kTrailerSize, kTrailerSize);
  ByteReader reader(trailer);
  const std::uint32_t low = reader.ReadU32();
  const std::uint32_t high = reader.ReadU32();
  const std::uint16_t length = reader.ReadU16();
  std::string mark(kOriginMark.size(), '\0');
  reader.ReadBytes(mark.data(), mark.size());
  // The length is checked before it is used to step back: of 30 stored bytes 12 precede the
  // trailer, so a length of 12 passes and 13 yields none.
  if (mark != kOriginMark || stored.size() - kTrailerSize < length) return std::nullopt;
  const auto* directory = stored.data() + stored.size() - kTrailerSize - length;
  return TextureListOrigin{std::string(directory, directory + length),
                           (static_cast<std::uint64_t>(high) << 32) | low};
}

std::optional<std::string> StaleListReason(const TextureListOrigin& made, const TextureListOrigin& now) {
  // The comparison is byte for byte, so another spelling of the path counts as another directory.
  // It comes first, since the fingerprint leaves the directory out.
  if (made.quake_directory != now.quake_directory) {
    return "BLDOSRT.TEX was made for another Quake directory (" + made.quake_directory + ")";
  }
  if (made.maps_fingerprint != now.maps_fingerprint) {
    return "BLDOSRT.TEX was made before the maps of " + now.quake_directory + " changed";
  }
  return std::nullopt;
}

}  // namespace bldosrt
