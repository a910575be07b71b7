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

std::string UpperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

struct DirectoryId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const DirectoryId&) const = default;
};

// The names of one directory by their upper-case form; the names of one form in listing order.
struct Listing {
  int watch = -1;
  std::unordered_map<std::string, std::vector<std::string>> names;

  void Add(const std::string& name) {
    std::vector<std::string>& same = names[UpperAscii(name)];
    if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
  }
  void Remove(const std::string& name) {
    const auto found = names.find(UpperAscii(name));
    if (found == names.end()) return;
    std::erase(found->second, name);
    if (found->second.empty()) names.erase(found);
  }
  std::optional<std::string> Find(std::string_view name) const {
    const auto found = names.find(UpperAscii(name));
    if (found == names.end()) return std::nullopt;
    const std::vector<std::string>& same = found->second;
    if (std::find(same.begin(), same.end(), name) != same.end()) return std::string(name);
    return same.front();
  }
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
