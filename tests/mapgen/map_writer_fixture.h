#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mapgen/map_writer.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {

// A golden text written with plain line ends, as the .map file holds it: every LF becomes CR LF.
inline std::string CrLf(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// Writes map entries as .map files from a real package in a temporary directory.
class MapWriterTest : public ::testing::Test {
 protected:
  MapWriterTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // The .map text that WriteMapFile writes for the entry data.
  std::string WriteMap(const test::Bytes& entry_data) {
    const PackageEntry entry = test::WriteMapPackage(dir_ / "map.blx", entry_data);
    ReadStream package;
    EXPECT_TRUE(package.Open(dir_ / "map.blx"));
    WriteMapFile(console_, package, entry, MapPath(), used_, copies_);
    EXPECT_FALSE(package.Failed());
    std::string map = test::ReadText(MapPath());
    EXPECT_EQ(map.find(test::kStrayMarker), std::string::npos) << "the bytes of another entry were read as the map's";
    return map;
  }
  std::string WriteWorld(const test::MapRecord& world) { return WriteMap(test::MapEntryData("test", world)); }

  // The message of the fatal error that the entry data stop the run with (the player presses Esc).
  std::string FatalMessage(const test::Bytes& entry_data) {
    terminal_.PushKeys({27});
    try {
      WriteMap(entry_data);
    } catch (const EndRunRequest& request) {
      EXPECT_EQ(request.exit_arguments, " /stop");
      const std::string& line = console_.log.lines.back();
      EXPECT_EQ(line[0], static_cast<char>(log_attr::kFatal));
      return line.substr(1);
    }
    ADD_FAILURE() << "the map was written without a fatal error";
    return "";
  }

  std::string MapPath() const { return dir_ / "test.map"; }

  test::TempDir dir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  UsedTextures used_;
  CopyBudget copies_;
};

}  // namespace bldosrt
