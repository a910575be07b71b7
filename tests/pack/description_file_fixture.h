#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description.h"
#include "description/description_writer.h"
#include "package_file/package_reader.h"
#include "pack/description_source.h"
#include "platform/memory_terminal.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::test {

// The run-time's description file, written by its own WriteDescription from a package's first
// description entry.
class RunTimeDescription {
 public:
  RunTimeDescription() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // The file written from the description entry of the package at `package_path`.
  std::string FromPackage(const std::string& package_path) {
    ReadStream package;
    std::vector<PackageEntry> directory;
    EXPECT_TRUE(OpenPackage(console_, package_path, package, directory));
    for (const PackageEntry& entry : directory) {
      if (entry.type != static_cast<std::uint16_t>(EntryType::kDescription)) continue;
      WriteDescription(console_, package, entry, dir_ / "level.TXT");
      return ReadText(dir_ / "level.TXT");
    }
    ADD_FAILURE() << package_path << " holds no description";
    return "";
  }

  // The file written from a package whose description entry WriteDescriptionData makes of `source`.
  std::string FromSource(const DescriptionSource& source) {
    const std::string package_path = dir_ / "packed.blx";
    PackageBuilder()
        .Add("level", EntryType::kDescription,
             WriteDescriptionData({source.fields, source.description, source.known_bugs, source.comments}))
        .WriteTo(package_path);
    return FromPackage(package_path);
  }

  // The file written from a description entry of the given blocks' bytes.
  std::string FromBlocks(const DescriptionBlockTexts& texts) {
    const std::string package_path = dir_ / "original.blx";
    PackageBuilder().Add("level", EntryType::kDescription, WriteDescriptionData(texts)).WriteTo(package_path);
    return FromPackage(package_path);
  }

  const std::string& Directory() const { return dir_.Path(); }

 private:
  TempDir dir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

}  // namespace bldosrt::test
