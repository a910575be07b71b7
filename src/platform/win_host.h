#pragma once

// The Windows calls of the platform layer and what they share; only the NAME_windows.cpp files of
// this folder include this header.
#include <windows.h>

// windows.h names its wide calls through macros that would rename the platform's own operations.
#undef DeleteFile
#undef RemoveDirectory
#undef ReplaceFile
#undef CreateDirectory
#undef MoveFile

#include <optional>
#include <string>

namespace bldosrt {

// A host path (UTF-8) as the wide-character calls take it, or none when it has no safe form: a
// ":" past a drive prefix would name an alternate data stream of a file, not a file, so such a
// name is refused (errno EINVAL) wherever it comes from.
std::optional<std::wstring> WidePath(const std::string& host_path);

// Wide text from the system (UTF-16) as host text (UTF-8).
std::string NarrowText(const wchar_t* text, std::size_t length);
std::string NarrowText(const std::wstring& text);

// Sets errno from the calling thread's last Windows error, so callers report failures with the
// same texts on every system; returns false for the caller's convenience.
bool FailWithLastError();

}  // namespace bldosrt
