#pragma once

#include <filesystem>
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

// A host path (UTF-8, as the tests write them) for the standard library's file calls, and a
// path from them as such a host path: on Windows a narrow path would be read in the ANSI code page.
std::filesystem::path FsPath(const std::string& host_path);
std::string HostPathText(const std::filesystem::path& path);

void MakeDirs(const std::string& host_path);
bool PathExists(const std::string& host_path);
// The names in a directory tree, relative to it and sorted, directories ending in "/".
std::string ListTree(const std::string& host_path);

}  // namespace bldosrt::test
