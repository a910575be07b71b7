#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/host_file.h"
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

  // Creates the work file of that DOS name new, keeping up to `pages` of its pages in memory; an
  // I/O error when it cannot. An entry of that name (a left-over, a link) is never opened: the
  // store takes a fresh hidden name beside it.
  void Create(const std::string& dos_name, std::size_t pages = kAppendPages);
  // Closes the file and deletes it; nothing happens for a store that is not open.
  void CloseAndDelete();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return name_; }

  void Seek(std::int64_t position) { position_ = position; }
  std::int64_t Position() const { return position_; }
  std::int64_t Size() const { return size_; }
  void SeekEnd() { position_ = size_; }

  void Write(const void* data, std::size_t size) override {
    if (size == 0) return;  // an empty piece may come with no storage at all
    // Most writes are appends of a few bytes inside the page written last.
    if (Page* page = CurrentPage(size)) {
      std::memcpy(page->bytes.data() + position_ % kPageSize, data, size);
      page->dirty = true;
      position_ += static_cast<std::int64_t>(size);
      if (position_ > size_) size_ = position_;
      return;
    }
    WriteAcrossPages(data, size);
  }
  using OutStream::Write;
  // Reads `size` bytes; bytes past the end of the store read as zero. Returns how many lay inside.
  std::size_t Read(void* destination, std::size_t size) {
    if (size == 0) return 0;  // an empty lump's copy may have no storage at all
    if (position_ + static_cast<std::int64_t>(size) <= size_) {
      if (const Page* page = CurrentPage(size)) {
        std::memcpy(destination, page->bytes.data() + position_ % kPageSize, size);
        position_ += static_cast<std::int64_t>(size);
        return size;
      }
    }
    return ReadAcrossPages(destination, size);
  }
  void ReadBytes(void* destination, std::size_t size) { Read(destination, size); }
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);

 public:
  // Pages for a store that is mostly appended to: the appends need one, and the rest comes back
  // to a few places (the jumps of the function being compiled, the records of replaced functions).
  static constexpr std::size_t kAppendPages = 4;

 private:
  static constexpr std::size_t kPageSize = 4096;

  struct Page {
    std::int64_t index = -1;  // the page's number in the file, -1 when the slot is free
    bool dirty = false;
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> bytes;
  };

  // The page used last when `size` bytes from the position lie inside it, else null.
  Page* CurrentPage(std::size_t size) {
    if (pages_.empty()) return nullptr;
    Page& page = pages_[last_slot_];
    const std::int64_t start = page.index * static_cast<std::int64_t>(kPageSize);
    const std::int64_t end = start + static_cast<std::int64_t>(kPageSize);
    if (page.index < 0 || position_ < start || position_ + static_cast<std::int64_t>(size) > end) return nullptr;
    page.last_use = ++use_clock_;
    return &page;
  }
  void WriteAcrossPages(const void* data, std::size_t size);
  std::size_t ReadAcrossPages(void* destination, std::size_t size);
  Page& PageAt(std::int64_t page_index);
  void WriteBack(Page& page);

  static constexpr int kFreshNameAttempts = 100;

  HostFile file_;
  std::string name_;
  std::string host_path_;  // the file created for the store, under its name or a fresh one
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  std::uint64_t use_clock_ = 0;
  std::vector<Page> pages_;
  std::size_t last_slot_ = 0;
};

}  // namespace bldosrt
