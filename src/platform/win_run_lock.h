#pragma once

// What the run locks of the Windows build share: the lock of a directory is a named mutex, and a
// holder that keeps it for a command interpreter (run_lease.h) names a lease beside it. Only the
// NAME_windows.cpp files of this folder include this header.
#include <optional>
#include <string>

#include "platform/win_host.h"

namespace bldosrt {

// The mutex's name: the directory's identity on its volume; none when it cannot be opened.
std::optional<std::wstring> RunLockName(const std::string& host_directory);

// The name of the lease that a holder keeps on that lock for the interpreter `interpreter`.
std::wstring LeaseName(const std::wstring& lock_name, DWORD interpreter);

// The process that started this one (cmd.exe, for a program that a batch file starts), or 0.
DWORD ParentProcessId();

// A holder keeps this lock for that interpreter, or for the one that started this process.
bool LeasedTo(const std::wstring& lock_name, DWORD interpreter);
bool LeasedToParent(const std::wstring& lock_name);

}  // namespace bldosrt
