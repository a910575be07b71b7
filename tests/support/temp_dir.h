#pragma once

#include <string>

namespace bldosrt::test {

// A fresh directory for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes the directory the current one while it lives.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& directory);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

void MakeDirs(const std::string& host_path);
bool PathExists(const std::string& host_path);
// The names in a directory tree, relative to it and sorted, directories ending in "/".
std::string ListTree(const std::string& host_path);

}  // namespace bldosrt::test
