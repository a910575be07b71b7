/*
 * Runs test code in forked children and surrounds it with real faults, made with mounts,
 * capabilities and ptrace. OwnMountNamespace has to succeed before the mount functions are used,
 * or their mounts land in the namespace the process shares with others. The namespace and the
 * dropped capabilities stay with the process that asked for them, so such calls belong in the body
 * given to InChild. Most failures here are thrown with the errno text, which InChild turns into
 * part of its result.
 */
#include "support/fault_sandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace bldosrt::test {
namespace {

// Call it right after the failed system call, while errno still holds the reason.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// One write may take only part of the text, so it goes on from where the last one stopped; an
// error ends it without a report.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Returns only at end of file, that is, once every write end of the pipe is closed.
std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

std::string InChild(const std::function<std::string()>& body) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) Fail("pipe");
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    close(pipe_ends[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& error) {
      result = std::string("child threw: ") + error.what();
    } catch (...) {
      result = "child threw";
    }
    WriteAll(pipe_ends[1], result);
    _exit(0);  // nothing of the parent's (its temporary directories, gtest) is torn down here
  }
  // Without this the parent would hold a write end itself and ReadAll would never see the end.
  close(pipe_ends[1]);
  // Read before waiting: a child whose result is larger than the pipe's buffer blocks until
  // someone reads, and would never exit.
  std::string result = ReadAll(pipe_ends[0]);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A crash in the body comes before anything is written, so the result is then this line alone,
  // with signal 11 for a segmentation fault.
  if (!WIFEXITED(status)) result += "\nchild died of signal " + std::to_string(WTERMSIG(status));
  return result;
}

bool OwnMountNamespace() {
  // The new namespace starts with copies of the old mounts, which may still be shared with the
  // originals; hence the second step.
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Mounts made from here on stay in this namespace.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

void MountSmallDisk(const std::string& host_directory, std::uint64_t bytes) {
  // A mount needs an existing directory to lie on.
  std::filesystem::create_directories(host_directory);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", host_directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    Fail("mounting a small disk on " + host_directory);
  }
}

void MountReadOnly(const std::string& host_directory) {
  std::filesystem::create_directories(host_directory);
  if (mount("tmpfs", host_directory.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
    Fail("mounting a read-only file system on " + host_directory);
  }
}

void MakeReadOnlyInPlace(const std::string& host_directory) {
  const char* path = host_directory.c_str();
  // Two steps, because a plain bind mount ignores the read-only flag; only the remount applies it.
  if (mount(path, path, nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    Fail("making " + host_directory + " read-only");
  }
}

void Unmount(const std::string& host_directory) {
  // MNT_DETACH takes the mount out of the tree at once, even while files on it are open.
  if (umount2(host_directory.c_str(), MNT_DETACH) != 0) Fail("unmounting " + host_directory);
}

void FillDisk(const std::string& host_path, std::uint64_t free_bytes) {
  // Asks about the parent directory, as the file itself need not exist yet. With 65536 bytes
  // available and 4096 to stay free, the filler is 61440 bytes, held in memory whole.
  const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(host_path).parent_path());
  if (space.available < free_bytes) throw std::runtime_error("the disk has less room than should stay free");
  const std::string filler(space.available - free_bytes, 'f');
  const int fd = open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("creating " + host_path);
  WriteAll(fd, filler);
  close(fd);
}

void DropPermissionOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the interface splits the capabilities over two 32-bit words; both bits cleared
  // below are in the first.
  __user_cap_data_struct data[2];
  if (syscall(SYS_capget, &header, data) != 0) Fail("capget");
  const std::uint32_t override_bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~override_bits;
  // Cleared here as well, or the process could raise them again.
  data[0].permitted &= ~override_bits;
  data[0].inheritable &= ~override_bits;
  if (syscall(SYS_capset, &header, data) != 0) Fail("capset");
}

bool RunUntilKilledAtSystemCall(const std::function<void()>& body, int n) {
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    // Makes the parent the tracer, so the SIGSTOP that follows hands control to it before the body
    // runs.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);  // the parent counts from here
    try {
      body();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // TRACESYSGOOD marks system-call stops with 0x80, which tells them from a real SIGTRAP; EXITKILL
  // keeps the child from outliving its tracer.
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int calls = 0;
  bool entering = true;  // system-call stops come in pairs, entry and exit
  int signal_to_pass = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, signal_to_pass);
    signal_to_pass = 0;
    if (waitpid(child, &status, 0) != child) Fail("waiting for the traced child");
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) return false;
    // Other stops are signals on their way to the child. They are passed on at the next resume and
    // leave the entry and exit pairing alone. The first SIGSTOP was consumed above and is not
    // passed.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal_to_pass = WSTOPSIG(status);
      continue;
    }
    // Exits are not counted, as the increment runs only when entering. With n = 2 the stops are
    // entry 1, exit 1, entry 2: the first call is complete and the second has not run.
    if (entering && ++calls == n) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    entering = !entering;
  }
}

std::string TreeWithSizes(const std::string& host_directory) {
  std::set<std::string> lines;
  std::error_code error;
  // With an error code, a directory that cannot be opened gives an empty listing instead of an
  // exception.
  for (auto it = std::filesystem::recursive_directory_iterator(host_directory, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = std::filesystem::relative(it->path(), host_directory).string();
    // Links are tested first because is_directory and file_size follow them to their target.
    if (it->is_symlink()) {
      lines.insert(name + " -> " + std::filesystem::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      lines.insert(name + "/");
    } else {
      lines.insert(name + " " + std::to_string(it->file_size()));
    }
  }
  std::string listing;
  for (const std::string& line : lines) listing += line + "\n";
  return listing;
}

}  // namespace bldosrt::test
