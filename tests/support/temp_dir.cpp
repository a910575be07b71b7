#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>

namespace bldosrt::test {

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/bldosrt-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedChdir::ScopedChdir(const std::string& directory) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void MakeDirs(const std::string& host_path) { std::filesystem::create_directories(host_path); }

bool PathExists(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0;
}

std::string ListTree(const std::string& host_path) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(host_path, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string name = std::filesystem::relative(it->path(), host_path).string();
    if (it->is_directory() && !it->is_symlink()) name += "/";
    names.insert(name);
  }
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

}  // namespace bldosrt::test
