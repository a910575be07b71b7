#pragma once

// What the harnesses share: a scratch directory of the process, a screen on the in-memory
// terminal whose every question is answered with Esc (so a fatal error ends the input as an
// EndRunRequest), and a file size limit that keeps a runaway writer from filling the disk.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "package_file/package_format.h"
#include "platform/memory_terminal.h"
#include "platform/terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"
#include "support/package_builder.h"

namespace bldosrt::fuzz {

// No file that a harness writes may grow past this; a write beyond it fails (SIGXFSZ ignored),
// which the harness sees as an I/O error of the run.
inline constexpr rlim_t kMaxFileSize = 64 << 20;

// One directory for the whole process, made current on first use: inputs and outputs land here,
// and so do the compiler's work files, which go to the current directory. It goes with the
// process when libFuzzer ends it normally (its time or its runs done); run_fuzzers.sh puts it in
// a directory of the harness's own that it removes after the run, so that even a harness that
// crashed leaves nothing behind.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/bldosrt-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    if (chdir(pattern.c_str()) != 0) abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(path_).parent_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& Scratch() {
  static const ScratchDirectory directory;
  return directory.Path();
}

inline std::string At(const std::string& name) { return Scratch() + "/" + name; }

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its arguments: relative paths
// among them (inputs, corpus directories, -artifact_prefix= and the like) are made absolute
// before the scratch directory becomes the current one, and the file size is limited.
inline void Init(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    std::size_t path_start = 0;
    if (argument.starts_with("-")) {
      const std::size_t equals = argument.find('=');
      const bool names_path = argument.starts_with("-artifact_prefix=") || argument.starts_with("-dict=") ||
                              argument.starts_with("-exact_artifact_path=");
      if (!names_path) continue;
      path_start = equals + 1;
    }
    if (path_start >= argument.size() || argument[path_start] == '/') continue;
    argument.replace(path_start, std::string::npos, std::filesystem::absolute(argument.substr(path_start)).string());
    (*argv)[i] = strdup(argument.c_str());  // lives as long as the process
  }
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kMaxFileSize, kMaxFileSize};
  setrlimit(RLIMIT_FSIZE, &limit);
  Scratch();
}

// Whether any of the compiler's work files "~progs" + digit + ".tmp" is left in the scratch directory.
inline bool WorkFilesLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
    if (entry.path().filename().string().starts_with("~progs")) return true;
  }
  return false;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The screen of one input: InitScreen drawn, enough Esc keys queued for any run.
class Screen {
 public:
  Screen() : crt_(terminal_), console_(crt_) {
    for (int i = 0; i < 16; ++i) terminal_.PushKeys({27});
    InitScreen(console_);
  }
  Console& Get() { return console_; }

 private:
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

// Runs one input's work; a fatal error (answered with Esc) is an ordinary end of an input.
// Gives false when the work ended that way.
template <typename Work>
bool RunToEnd(Work&& work) {
  try {
    work();
    return true;
  } catch (const EndRunRequest&) {
    return false;
  }
}

// Writes a package that holds one entry of the given type with the data, and gives the entry's
// directory record.
inline PackageEntry WriteEntryPackage(const std::string& host_path, EntryType type, const test::Bytes& data) {
  const test::Bytes bytes = test::PackageBuilder().Add("fuzz", type, data).Build();
  test::WriteFile(host_path, bytes);
  const PackageHeader header = ReadPackageHeader(bytes);
  return ReadPackageEntry(std::span<const std::uint8_t>(bytes.data() + header.directory_offset, kPackageEntrySize));
}

}  // namespace bldosrt::fuzz
