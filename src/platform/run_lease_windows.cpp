// Windows: cmd.exe holds no lock for a batch file, so bldosrt-lookup.exe starts a holder of its
// own that takes the directories' named mutexes for the cmd.exe that runs BL.BAT, and names a
// lease beside each. The holder waits for BL.BAT's release or for that cmd.exe to end; the
// system closes its mutexes when it ends however it ends.
#include "platform/run_lease.h"

#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/win_run_lock.h"

// After windows.h, which it builds on.
#include <tlhelp32.h>

namespace bldosrt {
namespace {

// A holder's exit code for the refused directory number i (from 0).
constexpr DWORD kRefusedBase = 100;
// How long a release waits for the holders to let the locks go.
constexpr DWORD kReleaseWaitMilliseconds = 5000;

std::wstring Wide(const std::string& text) { return WidePath(text).value_or(std::wstring()); }

std::wstring ReadyName(DWORD holder) { return L"Local\\bldosrt-lease-ready-" + std::to_wstring(holder); }
std::wstring ReleaseName(DWORD interpreter) {
  return L"Local\\bldosrt-lease-release-" + std::to_wstring(interpreter);
}

// One argument of a command line as the C run-time splits it again: quoted, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The full host path, as the refusal names it.
std::string HostDirectory(const std::string& dos_directory) {
  const std::string host = HostPath(dos_directory);
  const std::optional<std::wstring> path = WidePath(host.empty() ? std::string(".") : host);
  if (!path) return host;
  wchar_t full[32768];
  const DWORD length = GetFullPathNameW(path->c_str(), 32768, full, nullptr);
  return length == 0 || length >= 32768 ? host : NarrowText(full, length);
}

// Takes the lock without waiting; true when this process now owns it. `mutex` keeps the handle.
bool TakeLock(const std::wstring& name, HANDLE& mutex) {
  mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return false;
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return true;
  CloseHandle(mutex);
  mutex = nullptr;
  return false;
}

}  // namespace

bool LeasedTo(const std::wstring& lock_name, DWORD interpreter) {
  const HANDLE lease = OpenEventW(SYNCHRONIZE, FALSE, LeaseName(lock_name, interpreter).c_str());
  if (lease == nullptr) return false;
  CloseHandle(lease);
  return true;
}

std::optional<std::wstring> RunLockName(const std::string& host_directory) {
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

std::wstring LeaseName(const std::wstring& lock_name, DWORD interpreter) {
  return lock_name + L"-lease-" + std::to_wstring(interpreter);
}

DWORD ParentProcessId() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  CloseHandle(snapshot);
  return parent;
}

bool LeasedToParent(const std::wstring& lock_name) {
  const DWORD parent = ParentProcessId();
  return parent != 0 && LeasedTo(lock_name, parent);
}

Lease LeaseRunLocks(const std::vector<std::string>& dos_directories) {
  const DWORD interpreter = ParentProcessId();
  wchar_t program[32768];
  const DWORD length = GetModuleFileNameW(nullptr, program, 32768);
  if (interpreter == 0 || length == 0 || length >= 32768) return {};
  std::vector<std::string> hosts;
  std::wstring command = Quoted(std::wstring(program, length)) + L" hold-run " + std::to_wstring(interpreter);
  for (const std::string& directory : dos_directories) {
    hosts.push_back(HostDirectory(directory));
    command += L" " + Quoted(Wide(hosts.back()));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Detached from the console, so that the console's Ctrl+C is BL.BAT's alone; suspended until
  // its ready event, named by its process number, is there to be signalled.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    return {};
  }
  const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, ReadyName(process.dwProcessId).c_str());
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  Lease lease;
  const HANDLE waited_for[] = {ready, process.hProcess};
  const DWORD count = ready != nullptr ? 2 : 1;
  const DWORD woke = WaitForMultipleObjects(count, ready != nullptr ? waited_for : waited_for + 1, FALSE, INFINITE);
  DWORD code = 0;
  if (ready != nullptr && woke == WAIT_OBJECT_0) {
    lease.result = LeaseResult::kHeld;
  } else if (GetExitCodeProcess(process.hProcess, &code) && code == 0) {
    lease.result = LeaseResult::kHeld;  // every lock was this interpreter's already
  } else if (code >= kRefusedBase && code - kRefusedBase < hosts.size()) {
    lease.result = LeaseResult::kRefused;
    lease.refused = hosts[code - kRefusedBase];
  }
  if (ready != nullptr) CloseHandle(ready);
  CloseHandle(process.hProcess);
  return lease;
}

int ServeLease(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return 2;
  const DWORD interpreter = static_cast<DWORD>(std::strtoul(arguments[1].c_str(), nullptr, 10));
  const HANDLE watched = OpenProcess(SYNCHRONIZE, FALSE, interpreter);
  if (watched == nullptr) return 2;
  std::vector<HANDLE> held;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::optional<std::wstring> name = RunLockName(arguments[i]);
    if (!name) continue;  // a directory that cannot be opened cannot be shared either
    HANDLE mutex = nullptr;
    if (TakeLock(*name, mutex)) {
      held.push_back(mutex);
      held.push_back(CreateEventW(nullptr, TRUE, FALSE, LeaseName(*name, interpreter).c_str()));
    } else if (!LeasedTo(*name, interpreter)) {
      return static_cast<int>(kRefusedBase + i - 2);
    }
  }
  if (held.empty()) return 0;
  const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, ReleaseName(interpreter).c_str());
  // An earlier release of this interpreter's holders may still stand while the last of them ends.
  if (release != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) ResetEvent(release);
  if (const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, ReadyName(GetCurrentProcessId()).c_str())) {
    SetEvent(ready);
    CloseHandle(ready);
  }
  const HANDLE ends[] = {watched, release};
  WaitForMultipleObjects(release != nullptr ? 2 : 1, ends, FALSE, INFINITE);
  return 0;
}

void ReleaseRunLocks(const std::vector<std::string>& dos_directories) {
  const DWORD interpreter = ParentProcessId();
  if (interpreter == 0) return;
  if (const HANDLE release = OpenEventW(EVENT_MODIFY_STATE, FALSE, ReleaseName(interpreter).c_str())) {
    SetEvent(release);
    CloseHandle(release);
  }
  // Waits, for a while, until the holders have let each lock go, so that the next run started
  // right after the batch finds it free.
  for (const std::string& directory : dos_directories) {
    const std::optional<std::wstring> name = RunLockName(HostDirectory(directory));
    if (!name) continue;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
    if (mutex == nullptr) continue;
    const DWORD waited = WaitForSingleObject(mutex, kReleaseWaitMilliseconds);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
}

}  // namespace bldosrt
