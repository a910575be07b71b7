#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/message_log.h"

namespace bldosrt {

// One of the two installation checks of BL.BAT.
struct InstallCheck {
  std::string_view name;      // the setting's name, QUAKE or TOOLDIR (platform/batch_setting.h)
  std::string_view question;  // asked when the setting names no valid directory
  std::string_view probe;     // "\QUAKE.EXE" or "\QBSP.EXE", or a directory such as "\ID1"
  bool probe_is_directory = false;
};

inline constexpr InstallCheck kQuakeCheck{"QUAKE", "Where is Quake ?", "\\QUAKE.EXE"};
// The Quake directory of a player whose engine lies elsewhere holds Quake's data alone.
inline constexpr InstallCheck kQuakeDataCheck{"QUAKE", "Where is Quake ?", "\\ID1", true};
inline constexpr InstallCheck kToolCheck{"TOOLDIR", "Where are the QBSP, VIS and LIGHT utilities ?", "\\QBSP.EXE"};

// The first line of BL.BAT (current directory, any letter case) that sets `name`, in either of
// the forms "set NAME=" and "set \"NAME=" (platform/batch_setting.h), whole and in the bytes the
// file holds; empty when there is none, none when BL.BAT cannot be opened.
std::optional<std::string> SettingLine(std::string_view name);

// The directory of a setting line (as BL.BAT holds it) as FindInstallDir takes it: the value as
// the batch interpreter sets it, cut to 255 characters, any host path accepted
// (HostDirectoryName).
std::string SettingDirectory(std::string_view line, std::string_view name);

// Either separator may end a directory; one is dropped, as the probe brings its own.
void DropTrailingSeparator(std::string& directory);

// Reads the check's setting from BL.BAT in the current directory, asks the player until the
// directory holds the probe and BL.BAT's code page can hold its name, and writes an answer back
// into BL.BAT (through BL.BAK) in the form the system's batch interpreter reads. Returns the
// accepted directory without a trailing "\". Esc at the prompt ends the run with " /stop"; a
// missing or invalid BL.BAT is a fatal error; a failed rewrite throws an IoError.
std::string FindInstallDir(Console& console, const InstallCheck& check);

// The Quake check of this run: kQuakeDataCheck when the driver starts an engine of the player's
// choice (which then needs no copy in the Quake directory), else kQuakeCheck.
const InstallCheck& QuakeCheck();

// Whether the directory passes the check: holds its probe program, or its probe directory
// (letter case ignored).
bool PassesCheck(std::string_view directory, const InstallCheck& check);

// A probe "\NAME.EXE" is found when the directory holds a regular file (or a link to one) named
// NAME.EXE or NAME, letter case ignored: executables on this system carry no extension. A
// directory of that name does not count.
bool ProbeExists(std::string_view directory, std::string_view probe);

}  // namespace bldosrt
