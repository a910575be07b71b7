#pragma once

#include <memory>
#include <string>
#include <vector>

#include "package_file/package_format.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// The package being processed.
struct PackageState {
  std::string PackageName;          // the current top-level package, completed; at most 255
  std::string DescriptionFileName;  // its description file, without directory; at most 127
  ReadStream* PackageStream = nullptr;  // the package being read now (a linked one while it is)
  std::vector<PackageEntry> PackageDirectory;  // the directory of the current top-level package
  // The streams of the top-level packages stay open to the end of the run.
  std::vector<std::unique_ptr<ReadStream>> top_level_streams;
};

// The directory is read as one block of the low 16 bits of the header's size field; a size field
// above this is refused.
inline constexpr std::size_t kMaxDirectoryBytes = 65535;

// Opens a package: on success `stream` is open on it and `directory` holds its entries. A missing
// file, or one shorter than the header, fails silently (`stream` closed); a wrong magic, a
// directory past the end of the file or a directory size above 65,535 is a fatal error.
bool OpenPackage(Console& console, const std::string& name, ReadStream& stream,
                 std::vector<PackageEntry>& directory);

// The rest of OpenPackage on a stream opened on the package: false (and the stream closed) when
// the file is shorter than the header; the same fatal errors.
bool ReadPackageDirectory(Console& console, const std::string& name, ReadStream& stream,
                          std::vector<PackageEntry>& directory);

// Opens the file of a completed command-line package name: a name beyond ASCII first by its
// bytes as they stand (the host's own name when the argument was no UTF-8), then as a DOS name.
bool OpenCommandLineFile(ReadStream& stream, const std::string& package_name);

// Completes command-line argument `argument` into PackageName and DescriptionFileName and opens
// it as the current top-level package; "File not found : " + name is fatal.
void OpenCommandLinePackage(Console& console, PackageState& state, const std::string& argument);

// The completion rule alone: the package file name and its description file name.
struct CompletedPackageName {
  std::string package_name;
  std::string description_file_name;
};
CompletedPackageName CompletePackageName(const std::string& argument);

}  // namespace bldosrt
