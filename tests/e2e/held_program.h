#pragma once

// A program held by the test between its system calls, so that what the player sees while a run
// works does not depend on how fast the machine is: the program is traced (ptrace) and goes on one
// call at a time (a read of the package, a write of a map, a drawing of the screen), the test
// looking at the terminal between two calls. Held so, a run of any size on a machine of any speed,
// however busy, shows its screens one at a time while the terminal shows what it drew: the
// program's own pause between two drawings passes while it is held, not while it works.
//
// The program starts held when it is run through Shell() with ShellArguments(), a shell that stops
// itself before it becomes the program (the same process, so the process id that the run records
// is the program's). Stop() holds a program that runs freely with SIGSTOP until Release().

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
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

  HeldProgram() = default;
  HeldProgram(const HeldProgram&) = delete;
  HeldProgram& operator=(const HeldProgram&) = delete;
  ~HeldProgram() { Release(); }

  // Takes hold of the run's process once it has stopped itself, tracing its system calls; false
  // if it never stopped or cannot be traced.
  bool TakeHold(TerminalRun& run) {
    process_ = ProcessView(run.ProcessId());
    const pid_t pid = process_.Pid();
    if (pid <= 0 || !run.Session().WaitUntil([&] { return process_.State() == 'T'; })) return false;
    if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC) != 0) return false;
    traced_ = true;
    // Traced, the stopped process stops for the tracer; the SIGCONT that ends its own stop reaches
    // it as a signal to pass on once it goes.
    int status = 0;
    if (waitpid(pid, &status, __WALL) != pid) return false;
    at_stop_ = true;
    kill(pid, SIGCONT);
    return true;
  }

  // Stops a program that runs freely and waits until it is stopped; false if it never was.
  bool Stop(TerminalRun& run) {
    process_ = ProcessView(run.ProcessId());
    if (process_.Pid() <= 0 || kill(process_.Pid(), SIGSTOP) != 0) return false;
    return run.Session().WaitUntil([&] { return process_.State() == 'T'; });
  }

  // Lets the held program go through its next system call, or to its end, and holds it there. A
  // program that waits in a call (for a key) is left waiting there once `done_waiting` holds. True
  // when it is held after a call.
  bool Step(TerminalRun& run, const std::function<bool()>& done_waiting) {
    const pid_t pid = process_.Pid();
    for (;;) {
      if (!at_stop_ || ptrace(PTRACE_SYSCALL, pid, nullptr, signal_to_pass_) != 0) return false;
      at_stop_ = false;
      signal_to_pass_ = 0;
      int status = 0;
      const auto stopped_again = [&] { return waitpid(pid, &status, __WALL | WNOHANG) == pid; };
      // The next stop comes at once but for a call that waits: the first looks come without a
      // pause, then the ordinary wait, which also ends once the program is done waiting for.
      bool stopped = false;
      for (int look = 0; look < kQuickLooks && !stopped; ++look) {
        stopped = stopped_again();
        if (!stopped) std::this_thread::yield();
      }
      if (!stopped) run.Session().WaitUntil([&] { return (stopped = stopped_again()) || done_waiting(); });
      if (!stopped) return false;
      if (WIFEXITED(status) || WIFSIGNALED(status)) traced_ = false;
      if (!WIFSTOPPED(status)) return false;
      at_stop_ = true;
      // A call stops the program twice, as it starts and as it returns: the step ends at the return.
      if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        in_call_ = !in_call_;
        if (!in_call_) return true;
        continue;
      }
      // An event (the exec, a stop) passes nothing on; a signal reaches the program.
      if ((status >> 16) == 0) signal_to_pass_ = WSTOPSIG(status);
    }
  }

  // Lets the program go for good: the trace ends, a call that it waits in goes on.
  void Release() {
    const pid_t pid = process_.Pid();
    process_ = ProcessView();
    if (pid <= 0) return;
    if (!traced_) {
      kill(pid, SIGCONT);
      return;
    }
    traced_ = false;
    if (!at_stop_) {
      ptrace(PTRACE_INTERRUPT, pid, nullptr, 0);
      int status = 0;
      if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) return;
    }
    ptrace(PTRACE_DETACH, pid, nullptr, signal_to_pass_);
  }

 private:
  static constexpr int kQuickLooks = 10000;

  ProcessView process_;
  bool traced_ = false;
  bool at_stop_ = false;    // stopped for the tracer, so it can be let go
  int signal_to_pass_ = 0;  // a signal that came for the program while it was held
  bool in_call_ = false;    // held as a call starts
};

}  // namespace bldosrt::test
