#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapgen/copy_budget.h"
#include "mapgen/used_textures.h"
#include "package_file/package_format.h"
#include "platform/byte_cursor.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// The texts with which a damaged map stops the run.
inline constexpr std::string_view kInvalidDatas = "Invalid datas";
inline constexpr std::string_view kMapCutShort = "Invalid datas : map data cut short";
inline constexpr std::string_view kNestedTooDeeply = "Invalid datas : records nested too deeply";

// Record lists nest through entities and groups. The editor's maps stay within a few dozen
// levels; the limit keeps a damaged tree (a chain of a million groups) from exhausting the stack.
inline constexpr int kMaxRecordNesting = 256;

// One map entry being written as a .map file: the reading of the entry's data through the
// package stream, and the state that the record writers share.
//
// Reads never leave the entry: a field that lies past its end reads as zero bytes, as the package
// stream does at the end of the package, so an entry that stops early ends its open key blocks and
// record lists and the bytes of the next entry never count as map data. A count or length that
// announces more bytes than the entry has left is damage and stops the run (Require). So the
// package stream itself never fails here, and nothing is allocated for bytes that are not there.
class MapWalk : public LittleEndianFields<MapWalk> {
 public:
  MapWalk(Console& console, ReadStream& package, const PackageEntry& entry, UsedTextures& used, CopyBudget& copies);

  Console& console;
  UsedTextures& used_textures;
  bool WadKeyPending = true;  // the .map file has not yet received its "wad" key line

  // Positions are package stream positions, kept inside the entry's data.
  std::int64_t Position() const { return stream_.Position(); }
  std::int64_t Remaining() const;
  // A position of the entry's data, or its start or end when the position lies before or after.
  void Seek(std::int64_t position);
  // A position counted from the start of the entry's data.
  void SeekInEntry(std::int64_t offset) { Seek(begin_ + offset); }

  void ReadBytes(void* destination, std::size_t size);
  void ReadText(std::string& text, std::size_t size);

  // Stops the run unless `size` more bytes lie inside the entry: called with every count and
  // length read from the map before it is used.
  void Require(std::size_t size);
  // Moves past `size` bytes that Require has admitted.
  void Skip(std::size_t size) { Seek(Position() + static_cast<std::int64_t>(size)); }

  [[noreturn]] void Fail(std::string_view message);

  // Counts the record lists open on the way down; stops the run past kMaxRecordNesting.
  class NestingLevel {
   public:
    explicit NestingLevel(MapWalk& walk);
    ~NestingLevel() { --walk_.nesting_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

   private:
    MapWalk& walk_;
  };

  // While a duplicator's copies are written (at any depth of nesting): each record walked and each
  // byte written counts against the run's CopyBudget; past its limits the run stops.
  bool Copying() const { return copy_depth_ > 0; }
  void CountCopiedRecord();
  void CountCopiedBytes(std::size_t size);

  // Marks the walk as writing copies for as long as it lives.
  class CopyLevel {
   public:
    explicit CopyLevel(MapWalk& walk) : walk_(walk) { ++walk_.copy_depth_; }
    ~CopyLevel() { --walk_.copy_depth_; }
    CopyLevel(const CopyLevel&) = delete;
    CopyLevel& operator=(const CopyLevel&) = delete;

   private:
    MapWalk& walk_;
  };

  // Work buffers of the Brush writer, kept so that a large map allocates nothing per face.
  std::vector<std::uint8_t> name_lengths;
  std::vector<std::uint8_t> face_bytes;  // one FaceRecord and its name
  std::vector<char> line;
  // The texture names recorded lately, by a hash of the name: a face whose name is here needs no
  // search of UsedTextures. Names repeat from face to face, and the set grows only by new ones.
  std::array<std::string, 256> recorded_textures;

 private:
  ReadStream& stream_;
  std::int64_t begin_ = 0;  // the entry's data: [begin_, end_) of the package
  std::int64_t end_ = 0;
  int nesting_ = 0;
  CopyBudget& copies_;
  int copy_depth_ = 0;
};

}  // namespace bldosrt
