/*
 * Backs a growable byte sequence with a disk file and a small write-back cache of pages. The
 * inline reads and writes of the header come here when their bytes do not lie within the page used
 * last; they are then split at page borders, and each piece asks PageAt for its page. Changed
 * pages reach the file only when their slot is needed for another page, so until then the size in
 * memory can run ahead of the file.
 */
#include "compiler/lump_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/io_error.h"

namespace bldosrt {

LumpStore::~LumpStore() = default;

void LumpStore::Create(const std::string& dos_name, std::size_t pages) {
  CloseAndDelete();
  name_ = dos_name;
  // The work file is always a new file of the run's own: a file or link of its name in the
  // player's folder is left as it stands, and a fresh name beside it taken instead.
  host_path_ = HostPath(dos_name);
  bool created = file_.Open(host_path_, HostFile::Mode::kCreateNewUpdate);
  const std::string wanted = host_path_;
  // Only a name that is already taken leads to another try; any other failure ends the loop and is
  // reported with its errno.
  for (int attempt = 0; !created && errno == EEXIST && attempt < kFreshNameAttempts; ++attempt) {
    host_path_ = HostNameBeside(wanted, attempt, "");
    created = file_.Open(host_path_, HostFile::Mode::kCreateNewUpdate);
  }
  if (!created) ThrowIoError("creating " + dos_name);
  position_ = 0;
  size_ = 0;
  // At least one slot must exist, because PageAt indexes the slots without checking for an empty
  // list.
  pages_.assign(std::max<std::size_t>(pages, 1), Page{});
  last_slot_ = 0;
}

void LumpStore::CloseAndDelete() {
  if (!file_.IsOpen()) return;
  file_.Close();
  // Dirty pages are dropped unwritten, since the file goes too.
  pages_.clear();
  RemoveHostFile(host_path_);
}

void LumpStore::WriteBack(Page& page) {
  if (!page.dirty) return;
  const std::int64_t start = page.index * static_cast<std::int64_t>(kPageSize);
  // The last page is cut at the store's end: with a size of 5000, page 1 starts at 4096 and writes
  // 904 bytes.
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(kPageSize, size_ - start));
  if (!file_.WriteAt(page.bytes.data(), length, start)) ThrowIoError("writing " + name_);
  page.dirty = false;
}

// The returned reference holds only until the next call, which may give the slot to another page.
// Free slots have a last use of 0 and are therefore taken before used ones.
LumpStore::Page& LumpStore::PageAt(std::int64_t page_index) {
  if (pages_[last_slot_].index == page_index) {
    pages_[last_slot_].last_use = ++use_clock_;
    return pages_[last_slot_];
  }
  std::size_t victim = 0;
  for (std::size_t slot = 0; slot < pages_.size(); ++slot) {
    if (pages_[slot].index == page_index) {
      last_slot_ = slot;
      pages_[slot].last_use = ++use_clock_;
      return pages_[slot];
    }
    if (pages_[slot].last_use < pages_[victim].last_use) victim = slot;
  }
  Page& page = pages_[victim];
  // This must come before the index changes, since the file position is worked out from it.
  WriteBack(page);
  page.bytes.assign(kPageSize, 0);
  page.index = page_index;
  const std::int64_t start = page_index * static_cast<std::int64_t>(kPageSize);
  const auto stored = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - start, 0, kPageSize));
  std::size_t done = 0;
  while (done < stored) {
    const std::int64_t got =
        file_.ReadAt(page.bytes.data() + done, stored - done, start + static_cast<std::int64_t>(done));
    if (got < 0) ThrowIoError("reading " + name_);
    // The file can end early when a Seek skipped bytes and the later page is still in memory; the
    // zeros filled in above stand for them.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  page.last_use = ++use_clock_;
  last_slot_ = victim;
  return page;
}

void LumpStore::WriteAcrossPages(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    Page& page = PageAt(position_ / static_cast<std::int64_t>(kPageSize));
    const auto offset = static_cast<std::size_t>(position_ % static_cast<std::int64_t>(kPageSize));
    // Ten bytes at position 4090 go as 6 into page 0 and 4 into page 1.
    const std::size_t chunk = std::min(size, kPageSize - offset);
    std::memcpy(page.bytes.data() + offset, bytes, chunk);
    page.dirty = true;
    position_ += static_cast<std::int64_t>(chunk);
    size_ = std::max(size_, position_);
    bytes += chunk;
    size -= chunk;
  }
}

std::size_t LumpStore::ReadAcrossPages(void* destination, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(destination);
  // With a size of 100, reading 20 bytes at 90 gives 10 stored bytes and 10 zeros, and leaves the
  // position at 110.
  const auto inside = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - position_, 0, static_cast<std::int64_t>(size)));
  std::memset(out + inside, 0, size - inside);
  std::size_t done = 0;
  while (done < inside) {
    const Page& page = PageAt(position_ / static_cast<std::int64_t>(kPageSize));
    const auto offset = static_cast<std::size_t>(position_ % static_cast<std::int64_t>(kPageSize));
    const std::size_t chunk = std::min(inside - done, kPageSize - offset);
    std::memcpy(out + done, page.bytes.data() + offset, chunk);
    position_ += static_cast<std::int64_t>(chunk);
    done += chunk;
  }
  position_ += static_cast<std::int64_t>(size - inside);
  return inside;
}

void LumpStore::WriteU16(std::uint16_t value) {
  const std::uint8_t field[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Write(field, sizeof field);
}

void LumpStore::WriteU32(std::uint32_t value) {
  const std::uint8_t field[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  Write(field, sizeof field);
}

}  // namespace bldosrt
