/*
 * Confines reading to one entry of the package and stops the run when map data is cut short, nests
 * too deeply or is copied too often. The position is that of the shared stream, so Seek moves it
 * for all its users. A count needs Require before use, because ReadBytes pads with zeros instead
 * of failing.
 */
#include "mapgen/map_walk.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_cursor.h"

namespace bldosrt {

MapWalk::MapWalk(Console& console_in, ReadStream& package, const PackageEntry& entry, UsedTextures& used,
                 CopyBudget& copies)
    : console(console_in), used_textures(used), stream_(package), copies_(copies) {
  // An entry that claims bytes beyond the package holds only those up to its end.
  const std::int64_t size = std::max<std::int64_t>(stream_.Size(), 0);
  begin_ = std::clamp<std::int64_t>(entry.offset, 0, size);
  // In a package of 100 bytes, an entry at 90 of size 20 becomes [90, 100), and one at 150 becomes
  // the empty [100, 100).
  end_ = std::clamp<std::int64_t>(static_cast<std::int64_t>(entry.offset) + entry.size, begin_, size);
}

std::int64_t MapWalk::Remaining() const {
  return std::max<std::int64_t>(end_ - Position(), 0);
}

void MapWalk::Seek(std::int64_t position) {
  stream_.Seek(std::clamp(position, begin_, end_));
}

void MapWalk::ReadBytes(void* destination, std::size_t size) {
  if (size == 0) return;  // an empty list or face table has no storage to fill
  // With 8 bytes wanted and 3 left, 3 are read and 5 are zeroed.
  const auto available = static_cast<std::size_t>(std::min<std::int64_t>(Remaining(), static_cast<std::int64_t>(size)));
  auto* bytes = static_cast<std::uint8_t*>(destination);
  stream_.Read(bytes, available);
  if (available < size) std::memset(bytes + available, 0, size - available);
}

void MapWalk::ReadText(std::string& text, std::size_t size) {
  text.resize(size);
  ReadBytes(text.data(), size);
}

void MapWalk::Require(std::size_t size) {
  if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(Remaining())) Fail(kMapCutShort);
}

void MapWalk::Fail(std::string_view message) {
  FatalError(console, message);
}

void MapWalk::CountCopiedRecord() {
  if (++copies_.records > kMaxCopiedRecords) Fail(kTooManyCopies);
}

void MapWalk::CountCopiedBytes(std::size_t size) {
  copies_.bytes += static_cast<std::int64_t>(size);
  console.output_budget.CountCopiedText(static_cast<std::int64_t>(size));
  if (copies_.bytes > kMaxCopiedBytes) Fail(kTooManyCopies);
}

MapWalk::NestingLevel::NestingLevel(MapWalk& walk) : walk_(walk) {
  // nesting_ holds the lists already open, so the 256th is admitted and the 257th stops the run.
  if (walk_.nesting_ >= kMaxRecordNesting) walk_.Fail(kNestedTooDeeply);
  ++walk_.nesting_;
}

}  // namespace bldosrt
