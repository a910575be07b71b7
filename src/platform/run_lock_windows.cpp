// Windows: a named mutex of the directory's identity (its volume and file number), which the
// system closes with the process however it ends.
#include "platform/run_lock.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

// The directory's identity on its volume, as the mutex's name; none when it cannot be opened.
std::optional<std::wstring> LockName(const std::string& host_directory) {
  const std::optional<std::wstring> path = WidePath(host_directory);
  if (!path) return std::nullopt;
  const HANDLE directory = CreateFileW(path->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(directory, &information);
  CloseHandle(directory);
  if (!known) return std::nullopt;
  return L"Local\\bldosrt-run-" + std::to_wstring(information.dwVolumeSerialNumber) + L"-" +
         std::to_wstring(information.nFileIndexHigh) + L"-" + std::to_wstring(information.nFileIndexLow);
}

}  // namespace

RunLocks::~RunLocks() {
  for (const std::intptr_t handle : held_) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool RunLocks::Take(std::string_view dos_directory) {
  std::string host = HostPath(dos_directory);
  if (host.empty()) host = ".";
  const std::optional<std::wstring> name = LockName(host);
  if (!name) return true;
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
  if (mutex == nullptr) return true;
  // Owned by this process already (a directory taken twice) the wait succeeds at once; owned by
  // another run it does not.
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return false;
  }
  held_.push_back(reinterpret_cast<std::intptr_t>(mutex));
  return true;
}

// A mutex cannot be handed to a process by a descriptor number: the batch driver has no lock of
// this kind to hold.
bool LockInheritedDirectory(int) { return false; }

}  // namespace bldosrt
