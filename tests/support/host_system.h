#pragma once

#include <functional>
#include <string>

namespace bldosrt::test {

// What the system that runs the tests offers, for tests of behaviour that exists on some systems
// only: such a test is skipped elsewhere with the reason below.
struct HostOffers {
  bool fifos;               // named pipes as directory entries
  bool symbolic_links;      // links that any process may create
  bool letter_case_kept;    // names differing in letter case are different entries
  bool permission_bits;     // POSIX permission bits of files
  bool child_processes;     // fork, and ptrace and mount namespaces for the faults of children
  bool backslash_in_names;  // "\\" is a character of names, no separator
  bool byte_names;          // a name is bytes, invalid UTF-8 included (else it is Unicode)
  bool cmd_batch_files;     // BL.BAT is cmd.exe's: read in the console's code page, its settings
                            // written as set "NAME=VALUE" (else UTF-8, written as set NAME=VALUE)
};
const HostOffers& Host();

// The reasons for skipping, as the test report shows them.
inline constexpr const char* kNoFifos = "this system has no FIFOs in directories";
inline constexpr const char* kNoSymbolicLinks = "this system lets only privileged processes create symbolic links";
inline constexpr const char* kLetterCaseIgnored = "this system's file system ignores letter case itself";
inline constexpr const char* kNoPermissionBits = "this system's files have no POSIX permission bits";
inline constexpr const char* kNoChildProcesses = "this system has no fork, ptrace or mount namespaces";
inline constexpr const char* kBatchInConsoleCodePage = "this system reads BL.BAT in the console's code page";
inline constexpr const char* kNoBackslashInNames = "this system reads \\ in a name as a separator";

// Makes a symbolic link at `link_path` to `target` (a directory link when the target is a
// directory, a relative target read from the link's directory); false when the system refuses it.
bool MakeSymbolicLink(const std::string& target, const std::string& link_path);

// Sets or removes an environment variable of the process.
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

// Makes a FIFO at `host_path` and runs `lookup`: true when the lookup opened the FIFO for reading
// (a writer waiting in the FIFO's open then gets through before the lookup returns).
bool FifoOpenedDuring(const std::string& host_path, const std::function<void()>& lookup);

}  // namespace bldosrt::test
