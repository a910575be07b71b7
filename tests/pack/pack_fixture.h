#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "package_file/package_reader.h"
#include "pack/pack_program.h"
#include "platform/memory_terminal.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"
#include "support/wad_reader.h"

namespace bldosrt::test {

// What one run of the packer printed and how it ended.
struct PackResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A mapper's folder in a temporary directory, current while the test runs; the packer runs in
// the test's process, on a Quake directory "quake" whose pak0.pak holds one map of Quake's
// textures and a progs.dat when the test writes it.
class PackTest : public ::testing::Test {
 protected:
  PackTest() : chdir_(dir_.Path()) {}

  PackResult Pack(const std::vector<std::string>& arguments) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    PackResult result;
    result.exit_code = PackMain(arguments, out, err);
    result.out = Contents(out);
    result.err = Contents(err);
    std::fclose(out);
    std::fclose(err);
    return result;
  }

  static std::vector<Miptex> QuakeTextures() {
    return {Miptex{"ground1_6", 16, 16, 60}, Miptex{"wall14_5", 16, 16, 80}, Miptex{"*water0", 16, 16, 120}};
  }
  void WriteQuake(const std::vector<Miptex>& textures = QuakeTextures()) {
    MakeDirs(dir_ / "quake/id1");
    ProgsBuilder base = QuakeLikeBase();
    base.Function("main");
    WriteFile(dir_ / "quake/id1/pak0.pak", PakArchive({{"progs.dat", base.Build()},
                                                       {"maps/start.bsp", QuakeMapBsp(TextureLumpData(textures))}}));
  }

  // The directory of a written package as the run's own reader reads it.
  std::vector<PackageEntry> Directory(const std::string& name) {
    MemoryTerminal terminal;
    Crt crt(terminal);
    Console console(crt);
    std::vector<PackageEntry> directory;
    ReadStream stream;
    EXPECT_TRUE(OpenPackage(console, dir_ / name, stream, directory)) << name;
    return directory;
  }
  Bytes DataOf(const std::string& name, const PackageEntry& entry) {
    const Bytes file = ReadFile(dir_ / name);
    return Bytes(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
  }
  // Each entry as "type name".
  std::vector<std::string> EntryList(const std::string& name) {
    std::vector<std::string> list;
    for (const PackageEntry& entry : Directory(name)) list.push_back(std::to_string(entry.type) + " " + entry.name);
    return list;
  }

  TempDir dir_;
  ScopedChdir chdir_;

 private:
  static std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
  }
};

}  // namespace bldosrt::test
