#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "textures/texture_list.h"

namespace bldosrt::test {

// The texture lookup's world in a temporary directory, current while the test runs: BLDOSRT.TEX
// beside the run-time, a Quake directory with id1 (for the archives and maps of Quake's data) and
// the working directory BrlkExec with its temp directory for the package's textures.
class TextureTest : public ::testing::Test {
 protected:
  TextureTest() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_) {
    MakeDirs(dir_ / "quake/id1");
    MakeDirs(dir_ / "quake/BrlkExec/temp");
    InitScreen(console_);
  }

  std::string Quake() const { return dir_ / "quake"; }
  std::string Id1(const std::string& name) const { return dir_ / ("quake/id1/" + name); }
  std::string Work(const std::string& name) const { return dir_ / ("quake/BrlkExec/" + name); }

  void WriteList(const std::vector<std::string>& items) { WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile(items)); }
  // A package's texture as extraction leaves it: quake/BrlkExec/temp/tex<n>.tmp.
  void WriteTempTexture(int n, const Bytes& record) {
    WriteFile(Work("temp/tex" + std::to_string(n) + ".tmp"), record);
  }
  // Quake's own maps, each holding a texture lump, in id1/pak0.pak.
  void WritePak(const std::vector<std::pair<std::string, Bytes>>& maps) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& [name, lump] : maps) files.emplace_back("maps/" + name + ".bsp", QuakeMapBsp(lump));
    WriteFile(Id1("pak0.pak"), PakArchive(files));
  }

  // The log lines' texts, without their attribute characters.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : console_.log.lines) texts.push_back(line.substr(1));
    return texts;
  }
  // Runs `action`, which must end the run through FatalError; Esc answers the browse. Gives the
  // fatal line's text.
  template <typename Action>
  std::string FatalMessageOf(Action action) {
    terminal_.PushKeys({27});
    EXPECT_THROW(action(), EndRunRequest);
    if (console_.log.lines.empty()) return "";
    const std::string& last = console_.log.lines.back();
    EXPECT_EQ(static_cast<std::uint8_t>(last[0]), log_attr::kFatal);
    return last.substr(1);
  }

  TempDir dir_;
  ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  TextureList list_;
};

}  // namespace bldosrt::test
