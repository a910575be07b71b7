#include "platform/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bldosrt {
namespace {

constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Directories whose listings are kept at once; past it all are dropped and read again on use.
constexpr std::size_t kMaxListings = 64;

struct DirectoryId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const DirectoryId&) const = default;
};

// The hash of a name's upper-case form: the names that a lookup ignoring case takes for one.
std::uint64_t UpperHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

// The names of one directory, one after the other in one block, found through an open table of
// their places by the hash of their upper-case form: a directory of thousands of files (the
// temporary textures of a large package) keeps a few bytes beside each name. Names of one form
// lie along one probe chain in the order they came, which is listing order, since a place is
// only ever taken from an empty slot.
struct Listing {
  int watch = -1;

  void Add(const std::string& name) {
    if (Find(name) == name) return;
    if ((taken_ + 1) * 4 > slots_.size() * 3) Rebuild();
    Place(Store(name));
  }
  void Remove(const std::string& name) {
    for (std::size_t i = Start(name), probes = 0; probes < slots_.size(); i = Next(i), ++probes) {
      const std::uint32_t slot = slots_[i];
      if (slot == kEmpty) return;
      if (slot != kRemoved && NameAt(slot) == name) {
        slots_[i] = kRemoved;
        names_[slot] = 0;  // the name's block stays, marked gone, until the next rebuild
        --live_;
        return;
      }
    }
  }
  std::optional<std::string> Find(std::string_view name) const {
    std::optional<std::string> first;
    for (std::size_t i = Start(name), probes = 0; probes < slots_.size(); i = Next(i), ++probes) {
      const std::uint32_t slot = slots_[i];
      if (slot == kEmpty) break;
      if (slot == kRemoved) continue;
      const std::string_view listed = NameAt(slot);
      if (listed == name) return std::string(name);
      if (!first && SameIgnoringCase(listed, name)) first = std::string(listed);
    }
    return first;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::uint32_t kRemoved = 0xFFFFFFFE;

  // A name's block: a byte 1 while it is listed (0 once removed), its length in two bytes, the
  // name. A slot holds the block's offset.
  std::uint32_t Store(std::string_view name) {
    const auto offset = static_cast<std::uint32_t>(names_.size());
    names_ += '\1';
    names_ += static_cast<char>(name.size() & 0xFF);
    names_ += static_cast<char>(name.size() >> 8);
    names_ += name;
    ++live_;
    return offset;
  }
  std::string_view NameAt(std::uint32_t offset) const {
    const std::size_t length = static_cast<unsigned char>(names_[offset + 1]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(names_[offset + 2])) << 8;
    return std::string_view(names_).substr(offset + 3, length);
  }
  static bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
      if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
      if (x != y) return false;
    }
    return true;
  }
  std::size_t Start(std::string_view name) const {
    return slots_.empty() ? 0 : static_cast<std::size_t>(UpperHash(name) & (slots_.size() - 1));
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Place(std::uint32_t offset) {
    std::size_t i = Start(NameAt(offset));
    while (slots_[i] != kEmpty) i = Next(i);
    slots_[i] = offset;
    ++taken_;
  }
  // Makes a table for the names still listed, at most half full, in the order they came, and
  // drops the blocks of removed names.
  void Rebuild() {
    std::size_t size = 16;
    while ((live_ + 1) * 2 > size) size *= 2;
    std::string kept;
    kept.swap(names_);
    slots_.assign(size, kEmpty);
    taken_ = 0;
    live_ = 0;
    for (std::size_t offset = 0; offset < kept.size();) {
      const std::size_t length = static_cast<unsigned char>(kept[offset + 1]) |
                                 static_cast<std::size_t>(static_cast<unsigned char>(kept[offset + 2])) << 8;
      if (kept[offset] == '\1') Place(Store(std::string_view(kept).substr(offset + 3, length)));
      offset += 3 + length;
    }
  }

  std::string names_;
  std::vector<std::uint32_t> slots_;
  std::size_t taken_ = 0;  // slots not empty, removed ones included
  std::size_t live_ = 0;   // names listed
};

// Reads the open directory `fd` whole into `listing`; closes `fd`.
void ReadListing(int fd, Listing& listing) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir)) listing.Add(entry->d_name);
  closedir(dir);
}

// The listings of the directories looked up so far, kept exact by the kernel's change notices.
class DirectoryIndex {
 public:
  DirectoryIndex() : notices_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), owner_(getpid()) {}
  ~DirectoryIndex() {
    if (notices_ >= 0) close(notices_);
  }
  DirectoryIndex(const DirectoryIndex&) = delete;
  DirectoryIndex& operator=(const DirectoryIndex&) = delete;

  std::optional<std::string> Find(const std::string& directory, std::string_view name) {
    const std::string path = directory.empty() ? "." : directory;
    const KeptAnswer kept = FindKept(path, name);
    if (kept.known) return kept.name;
    return Load(path, name);
  }

  KeptAnswer FindKept(const std::string& directory, std::string_view name) {
    ApplyNotices();
    const std::string path = directory.empty() ? "." : directory;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    const auto kept = listings_.find(DirectoryId{info.st_dev, info.st_ino});
    if (kept == listings_.end()) return {};
    return KeptAnswer{true, kept->second.Find(name)};
  }

  std::uint64_t Reads() const { return reads_; }

  // A forked child shares the parent's notices: reading them would take them from the parent,
  // whose listings would then go stale. The child starts an index of its own.
  void FollowFork() {
    if (owner_ == getpid()) return;
    if (notices_ >= 0) close(notices_);  // the child's copy only; the parent's watches stay
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    listings_.clear();
    by_watch_.clear();
    owner_ = getpid();
  }

 private:
  // Reads the directory and keeps its listing when the kernel will report its changes.
  std::optional<std::string> Load(const std::string& path, std::string_view name) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info;
    if (fstat(fd, &info) != 0) {
      close(fd);
      return std::nullopt;
    }
    ++reads_;
    Listing listing;
    // Watching the open directory itself, not its path, ties the notices to what is read.
    const std::string open_directory = "/proc/self/fd/" + std::to_string(fd);
    listing.watch = notices_ >= 0 ? inotify_add_watch(notices_, open_directory.c_str(), kWatchedChanges) : -1;
    ReadListing(fd, listing);
    std::optional<std::string> found = listing.Find(name);
    if (listing.watch >= 0) Keep(DirectoryId{info.st_dev, info.st_ino}, std::move(listing));
    return found;
  }

  void Keep(DirectoryId id, Listing listing) {
    if (listings_.size() >= kMaxListings) ForgetAll();
    by_watch_[listing.watch] = id;
    listings_[id] = std::move(listing);
  }

  void ForgetAll() {
    for (const auto& [id, listing] : listings_) inotify_rm_watch(notices_, listing.watch);
    listings_.clear();
    by_watch_.clear();
  }

  void ApplyNotices() {
    if (notices_ < 0) return;
    alignas(inotify_event) char buffer[16 * 1024];
    constexpr std::size_t kLargestNotice = sizeof(inotify_event) + NAME_MAX + 1;
    for (;;) {
      const ssize_t got = read(notices_, buffer, sizeof buffer);
      if (got <= 0) return;
      // A read that left room for another notice emptied the queue; asking again would only
      // hear that it is empty.
      const bool emptied = static_cast<std::size_t>(got) + kLargestNotice <= sizeof buffer;
      for (std::size_t offset = 0; offset + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
        inotify_event event;
        std::memcpy(&event, buffer + offset, sizeof event);
        const char* name = buffer + offset + sizeof event;
        Apply(event, std::string(name, strnlen(name, event.len)));
        offset += sizeof event + event.len;
      }
      if (emptied) return;
    }
  }

  void Apply(const inotify_event& event, const std::string& name) {
    if (event.mask & IN_Q_OVERFLOW) {
      ForgetAll();
      return;
    }
    const auto watched = by_watch_.find(event.wd);
    if (watched == by_watch_.end()) return;
    // The directory is gone (removed, moved, or on an unmounted file system): its listing with
    // it, at once, before a new directory can take its inode number.
    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
      listings_.erase(watched->second);
      by_watch_.erase(watched);
      return;
    }
    Listing& listing = listings_[watched->second];
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) listing.Add(name);
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) listing.Remove(name);
  }

  int notices_;
  pid_t owner_;
  std::map<DirectoryId, Listing> listings_;
  std::unordered_map<int, DirectoryId> by_watch_;
  std::uint64_t reads_ = 0;
};

// One index for the process: it mirrors the host's directories, which are the process's
// surroundings, and holds nothing of any run; every lookup answers as a fresh reading would.
DirectoryIndex& Index() {
  static DirectoryIndex index;
  index.FollowFork();
  return index;
}

}  // namespace

std::optional<std::string> FindIgnoringCase(const std::string& host_directory, std::string_view name) {
  return Index().Find(host_directory, name);
}

KeptAnswer FindInKeptListing(const std::string& host_directory, std::string_view name) {
  return Index().FindKept(host_directory, name);
}

std::uint64_t DirectoryReadsForLookups() { return Index().Reads(); }

}  // namespace bldosrt
