// Writes the fuzz corpus of the package harness: the packages that once made the run-time hang,
// run out of memory or disk, or accept a directory past the end of the file. Usage:
//   make_fuzz_corpus DIRECTORY      (the project keeps them in fuzz/corpus/package)
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/hostile_packages.h"
#include "support/package_builder.h"

using namespace bldosrt::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  std::filesystem::create_directories(directory);
  const std::vector<std::pair<std::string, Bytes>> packages = {
      {"largest-texture-count.blx", LargestTextureCountPackage()},
      {"shared-patch-area-1023.blx", SharedPatchAreaPackage(1023)},
      {"shared-patch-area-20000.blx", SharedPatchAreaPackage(20000)},
      {"repeated-texture-32767.blx", RepeatedTexturePackage(32767)},
      {"many-textures-16384.blx", ManyTexturesPackage(16384)},
      {"shared-bsp-name-block-100.blx", SharedBspNameBlockPackage(100, "big")},
      {"directory-130-two-bytes-short.blx", DirectoryPastTheEndPackage(130, 192 - 128)},
      {"directory-size-negative.blx", DirectoryPastTheEndPackage(-64, 0)},
      {"directory-10-five-bytes-short.blx", DirectoryPastTheEndPackage(10, 192 - 5)},
  };
  for (const auto& [name, bytes] : packages) WriteFile(directory + "/" + name, bytes);
  return 0;
}
