#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/streams.h"

namespace bldosrt {

// One lump of the program being extended, kept in a work file of its own: a byte sequence with a
// current position; reads and writes happen at the position and move it, and writing at the end
// extends the store. A few pages of the file are held in memory, so that the appends at the end
// and the lookups that come back to the same places cost no system call each.
class LumpStore : public OutStream, public LittleEndianFields<LumpStore> {
 public:
  LumpStore() = default;
  LumpStore(const LumpStore&) = delete;
  LumpStore& operator=(const LumpStore&) = delete;
  ~LumpStore() override;

  // Creates (or empties) the work file of that DOS name; an I/O error when it cannot.
  void Create(const std::string& dos_name);
  // Closes the file and deletes it; nothing happens for a store that is not open.
  void CloseAndDelete();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

  void Seek(std::int64_t position) { position_ = position; }
  std::int64_t Position() const { return position_; }
  std::int64_t Size() const { return size_; }
  void SeekEnd() { position_ = size_; }

  void Write(const void* data, std::size_t size) override;
  using OutStream::Write;
  // Reads `size` bytes; bytes past the end of the store read as zero. Returns how many lay inside.
  std::size_t Read(void* destination, std::size_t size);
  void ReadBytes(void* destination, std::size_t size) { Read(destination, size); }
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);

 private:
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kPageSlots = 32;

  struct Page {
    std::int64_t index = -1;  // the page's number in the file, -1 when the slot is free
    bool dirty = false;
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> bytes;
  };

  Page& PageAt(std::int64_t page_index);
  void WriteBack(Page& page);

  int fd_ = -1;
  std::string name_;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  std::uint64_t use_clock_ = 0;
  std::vector<Page> pages_;
  std::size_t last_slot_ = 0;
};

}  // namespace bldosrt
