#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/run_main.h"
#include "platform/memory_terminal.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::test {

// A whole installation in a temporary directory, current while the fixture lives: BL.BAT naming a
// Quake directory (with an executable `quake` and an id1 directory) and a tool directory (with
// `qbsp`), BLDOSRT.TEX, and an empty BLDOSRT~.BAT. Runs the program on a scripted keyboard.
class RunFixture {
 public:
  RunFixture();

  std::string Root() const { return dir_.Path(); }
  std::string Quake() const { return dir_ / "quake"; }
  std::string Work() const { return dir_ / "quake/BrlkExec"; }
  std::string At(const std::string& name) const { return dir_ / name; }

  // Runs the program with the command-line arguments; returns the exit code.
  int Run(const std::vector<std::string>& arguments);
  // The run's state and log after Run.
  RunContext& Context() { return run_->Context(); }
  const std::vector<std::string>& LogLines() { return run_->Screen().log.lines; }
  // The texts of the log lines (without their attribute characters), one per line.
  std::string LogText();
  MemoryTerminal& Keys() { return terminal_; }
  const MemoryTerminal& Terminal() const { return terminal_; }
  std::string ExitBatch() const { return ReadText(dir_ / "BLDOSRT~.BAT"); }
  // The last exit line appended, without its CR LF.
  std::string ExitLine() const;

 private:
  TempDir dir_;
  ScopedChdir chdir_;
  MemoryTerminal terminal_;
  std::unique_ptr<bldosrt::Run> run_;
};

}  // namespace bldosrt::test
