/*
 * Gives the tests scratch directories and a working directory that are put back when an object
 * goes out of scope, and path helpers around the standard library. The constructors throw on
 * failure, while the destructors swallow errors. MakeDirs, PathExists and ListTree take UTF-8
 * strings and turn them into library paths through FsPath.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>

namespace bldosrt::test {

TempDir::TempDir() {
  const std::string base = std::filesystem::temp_directory_path().generic_string();
  std::random_device random;
  // Six letters or digits, as mkdtemp makes them: the tests' paths keep one length.
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // A directory that did not exist before: create_directory refuses none that does.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[random() % kLetters.size()];
    const std::string candidate = base + (base.ends_with('/') ? "" : "/") + "bldosrt-test-" + suffix;
    std::error_code error;
    // False means that the name is taken or that creation failed; either way the next attempt
    // draws a new suffix, up to 100 times.
    if (std::filesystem::create_directory(candidate, error)) {
      // The owner's alone, as mkdtemp makes it.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no new temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the test program.
  std::filesystem::remove_all(path_, ignored);
}

// The old directory is read in the initializer, before the body changes it.
ScopedChdir::ScopedChdir(const std::string& directory) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::filesystem::path FsPath(const std::string& host_path) {
  return std::filesystem::path(std::u8string(host_path.begin(), host_path.end()));
}

std::string HostPathText(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

void MakeDirs(const std::string& host_path) { std::filesystem::create_directories(FsPath(host_path)); }

bool PathExists(const std::string& host_path) {
  std::error_code error;
  // symlink_status does not follow a link, so a link whose target is gone still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(FsPath(host_path), error));
}

std::string ListTree(const std::string& host_path) {
  std::set<std::string> names;
  std::error_code error;
  // A directory that cannot be opened gives the end iterator at once, and so an empty listing.
  for (auto it = std::filesystem::recursive_directory_iterator(FsPath(host_path), error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string name = HostPathText(std::filesystem::relative(it->path(), FsPath(host_path)));
    // is_directory follows links, so the second test keeps a link to a directory from getting the
    // slash.
    if (it->is_directory() && !it->is_symlink()) name += "/";
    names.insert(name);
  }
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

}  // namespace bldosrt::test
