#pragma once

// A program held by the test between its steps, so that what the player sees while a run works
// does not depend on how fast the machine is: the process is stopped (SIGSTOP), let go for one
// call that reads or writes (a block of a package, a block of a map, a drawing of the screen),
// and stopped again. Held, a run of any size on a machine of any speed shows its screens one at a
// time while the terminal shows what it drew.
//
// The program starts held when it is run through Shell() with ShellArguments(), a shell that stops
// itself before it becomes the program (the same process, so the process id that the run records
// is the program's); a program that runs freely is held by Stop().

#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux_session.h"

namespace bldosrt::test {

// What /proc tells of a process: its state, and how many read and write calls it has made.
class ProcessView {
 public:
  ProcessView() = default;
  explicit ProcessView(pid_t pid) : pid_(pid) {}
  pid_t Pid() const { return pid_; }

  // The process's state letter in /proc ('T' stopped, 'R' running, 'S' sleeping...), or 0.
  char State() const {
    const std::string stat = ProcFile("stat");
    const std::size_t after_name = stat.rfind(')');
    return after_name != std::string::npos && after_name + 2 < stat.size() ? stat[after_name + 2] : 0;
  }
  // The read and write calls that the process has made so far (-1 once it has gone).
  long Calls() const {
    std::istringstream io(ProcFile("io"));
    long calls = -1;
    std::string field;
    long value = 0;
    while (io >> field >> value) {
      if (field == "syscr:" || field == "syscw:") calls = (calls < 0 ? 0 : calls) + value;
    }
    return calls;
  }

 private:
  std::string ProcFile(const char* name) const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  pid_t pid_ = -1;
};

class HeldProgram {
 public:
  // What to give TerminalRun as program and arguments so that `binary arguments...` starts held.
  static std::string Shell() { return "/bin/sh"; }
  static std::vector<std::string> ShellArguments(const std::string& binary, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"-c", "kill -STOP $$ && exec \"$0\" \"$@\"", binary};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }

  // Takes hold of the run's process once it has stopped itself; false if it never did.
  bool TakeHold(TerminalRun& run) {
    process_ = ProcessView(run.ProcessId());
    return process_.Pid() > 0 && run.Session().WaitUntil([&] { return process_.State() == 'T'; });
  }

  // Stops a program that runs freely and waits until it is stopped; false if it never was.
  bool Stop(TerminalRun& run) {
    process_ = ProcessView(run.ProcessId());
    if (process_.Pid() <= 0 || kill(process_.Pid(), SIGSTOP) != 0) return false;
    return run.Session().WaitUntil([&] { return process_.State() == 'T'; });
  }

  // Lets the program go until it has made one more read or write call (or has ended), then stops
  // it again and waits until it is stopped. False when it ended.
  bool Step(TerminalRun& run) {
    const long calls_before = process_.Calls();
    kill(process_.Pid(), SIGCONT);
    // The first looks come without a pause, so that the program goes on for a call or little
    // more; a busy machine that has not yet given it a processor gets the ordinary wait.
    bool moved = false;
    for (int look = 0; look < kQuickLooks && !moved; ++look) {
      moved = process_.Calls() != calls_before || run.Exited();
      if (!moved) std::this_thread::yield();
    }
    if (!moved) run.Session().WaitUntil([&] { return process_.Calls() != calls_before || run.Exited(); });
    kill(process_.Pid(), SIGSTOP);
    if (run.Exited()) return false;
    return run.Session().WaitUntil([&] { return process_.State() == 'T' || run.Exited(); }) && !run.Exited();
  }

  // Lets the program go for good.
  void Release() const { kill(process_.Pid(), SIGCONT); }

 private:
  static constexpr int kQuickLooks = 100000;

  ProcessView process_;
};

}  // namespace bldosrt::test
