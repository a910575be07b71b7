// Windows: a named mutex of the directory's identity (its volume and file number), which the
// system closes with the process however it ends. A lock that a holder keeps for the command
// interpreter that started this run (BL.BAT's, see run_lease.h) counts as taken.
#include "platform/run_lock.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/win_run_lock.h"

namespace bldosrt {

RunLocks::~RunLocks() {
  for (const std::intptr_t handle : held_) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool RunLocks::Take(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  const std::optional<std::wstring> name = RunLockName(host);
  if (!name) return true;
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
  if (mutex == nullptr) return true;
  // Owned by this process already (a directory taken twice) the wait succeeds at once; owned by
  // another run it does not.
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return LeasedToParent(*name);
  }
  held_.push_back(reinterpret_cast<std::intptr_t>(mutex));
  return true;
}

// A mutex cannot be handed to a process by a descriptor number: the batch driver has no lock of
// this kind to hold.
bool LockInheritedDirectory(int) { return false; }

}  // namespace bldosrt
