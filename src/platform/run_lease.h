#pragma once

#include <string>
#include <vector>

namespace bldosrt {

// The run locks of RunLocks held for a batch driver that cannot hold a lock itself (BL.BAT under
// cmd.exe): a holder process of bldosrt-lookup takes the directories' locks for the command
// interpreter that started the lookup, and keeps them until the driver releases them or the
// interpreter ends. A run-time that this interpreter starts meanwhile takes them over (RunLocks
// counts them as taken); any other run is refused. Only where the system offers it (Windows);
// elsewhere the driver holds the lock itself.

enum class LeaseResult { kHeld, kRefused, kUnavailable };
struct Lease {
  LeaseResult result = LeaseResult::kUnavailable;
  std::string refused;  // the host path of the directory that another run holds
};

// Starts the holder, this same program serving ServeLease, for the DOS directories, and waits
// until it holds their locks or was refused.
Lease LeaseRunLocks(const std::vector<std::string>& dos_directories);

// The holder's part: the arguments that LeaseRunLocks passes (a first word, then the
// interpreter's process and the directories). Returns the holder's exit code once the locks are
// released or the interpreter ended; 2 when a lock was refused.
int ServeLease(const std::vector<std::string>& arguments);

// Ends every holder of the interpreter that started this program, and waits a while until the
// locks of the DOS directories are free.
void ReleaseRunLocks(const std::vector<std::string>& dos_directories);

}  // namespace bldosrt
