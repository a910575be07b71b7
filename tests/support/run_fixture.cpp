/*
 * Sets up a small installation in a temporary directory and runs the program in it. The
 * constructor writes the files that the program finds through the current directory, Run executes
 * it on the scripted terminal, and the other methods read the results, so LogText needs a Run
 * first.
 */
#include "support/run_fixture.h"

#include <sys/stat.h>

#include "driver/run_main.h"
#include "support/log_text.h"

namespace bldosrt::test {

RunFixture::RunFixture() : chdir_(dir_.Path()) {
  MakeDirs(dir_ / "quake/id1");
  MakeDirs(dir_ / "tools");
  WriteFile(dir_ / "quake/quake", "#!/bin/sh\n");
  WriteFile(dir_ / "tools/qbsp", "#!/bin/sh\n");
  chmod((dir_ / "quake/quake").c_str(), 0755);
  chmod((dir_ / "tools/qbsp").c_str(), 0755);
  WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + Quake() + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  WriteFile(dir_ / "BLDOSRT~.BAT", "");
}

int RunFixture::Run(const std::vector<std::string>& arguments) {
  run_ = std::make_unique<bldosrt::Run>(terminal_, arguments);
  return run_->Execute();
}

std::string RunFixture::LogText() { return test::LogText(LogLines()); }

// Drops one closing CR LF, then returns what follows the last one left: "a\r\nb\r\n" gives "b".
std::string RunFixture::ExitLine() const {
  std::string batch = ExitBatch();
  if (batch.size() >= 2 && batch.substr(batch.size() - 2) == "\r\n") batch.resize(batch.size() - 2);
  const std::size_t start = batch.rfind("\r\n");
  return start == std::string::npos ? batch : batch.substr(start + 2);
}

}  // namespace bldosrt::test
