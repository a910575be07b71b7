// bldosrt-lookup: answers bl's questions about the player's installation with the run-time's own
// code, so that bl finds every file as bldosrt does (letter case ignored, "\" and "/" alike, the
// same BL.BAT reading) and never keeps a second set of rules in the shell.
// On Windows BL.BAT asks it the question before the texture list, whether a rebuilt map got its
// textures, and to hold the run locks for it while it runs (lock, release).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_main.h"
#include "install/host_input.h"
#include "install/install_dir.h"
#include "package_file/package_reader.h"
#include "platform/cp437.h"
#include "platform/command_line.h"
#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/io_error.h"
#include "platform/player_terminal.h"
#include "platform/run_lease.h"
#include "platform/run_lock.h"
#include "screen/end_run_request.h"
#include "textures/rebuilt_textures.h"

namespace {

constexpr const char* kProgram = "bldosrt-lookup";

constexpr const char* kUsage =
    "Usage: bldosrt-lookup setting QUAKE|TOOLDIR\n"
    "       bldosrt-lookup quake-directory\n"
    "       bldosrt-lookup path NAME\n"
    "       bldosrt-lookup package NAME\n"
    "       bldosrt-lookup rebuilt-textures BSP WAD\n"
    "       bldosrt-lookup lock-inherited DESCRIPTOR\n"
    "       bldosrt-lookup lock DIR...\n"
    "       bldosrt-lookup release CODE DIR...\n"
    "\n"
    "Answers bl's questions about the installation as the Brimlock run-time bldosrt would, from\n"
    "the directory that holds BL.BAT:\n"
    "  setting KEY        the directory of BL.BAT's \"set KEY=\" line as a path; exit 1 without one\n"
    "  quake-directory    the Quake directory after bldosrt's own check: when the setting names\n"
    "                     no Quake directory, bldosrt's question \"Where is Quake ?\" on the\n"
    "                     terminal, and the answer written back into BL.BAT; nothing when the\n"
    "                     player pressed Esc (the exit line \" /stop\" is appended as bldosrt does)\n"
    "  path NAME          the path of a DOS name (letter case ignored); exit 1 when none exists\n"
    "  package NAME       the package file that bldosrt opens for the name; exit 1 when none,\n"
    "                     3 when the name holds a character that code page 437 lacks\n"
    "  rebuilt-textures   exit 1, with a count and the first name, when textures that the faces\n"
    "                     of the BSP that a map tool rebuilt use are missing for the textures of\n"
    "                     WAD (the tool did not find the WAD); slots that no face uses do not count\n"
    "  lock-inherited DESCRIPTOR\n"
    "                     lock the directory that the caller holds open on DESCRIPTOR as bldosrt\n"
    "                     locks it, for as long as the caller keeps it open; exit 1 when another\n"
    "                     run holds it\n"
    "  lock DIR...        Windows: holds the run locks of the directories for the cmd.exe that\n"
    "                     runs BL.BAT, which the run-time it starts takes over; exit 2, with one\n"
    "                     line, when another run is using one of them\n"
    "  release CODE DIR.. Windows: lets the locks of lock go; exits with CODE\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// A setting's directory as FindInstallDir takes it (a DOS name); none without BL.BAT or a
// setting. cmd.exe's quoted form `set "QUAKE=C:\Games\Quake"` counts too, without its quotes,
// when BL.BAT holds no plain `set QUAKE=` line.
std::optional<std::string> SettingDirectoryOf(const std::string& name) {
  const std::optional<std::string> line = bldosrt::SettingLine(name);
  if (!line || line->empty()) return std::nullopt;
  std::string directory = bldosrt::SettingDirectory(*line, name);
  bldosrt::DropTrailingSeparator(directory);
  if (directory.empty()) return std::nullopt;
  return directory;
}

int Setting(const std::string& name) {
  if (name != "QUAKE" && name != "TOOLDIR") return Usage();
  const std::optional<std::string> directory = SettingDirectoryOf(name);
  if (!directory) return 1;
  PrintLine(bldosrt::HostPath(*directory));
  return 0;
}

// The Quake check of bldosrt's start, on the terminal only when it has to ask.
int QuakeDirectory() {
  const std::optional<std::string> set = SettingDirectoryOf("QUAKE");
  if (set && bldosrt::PassesCheck(*set, bldosrt::QuakeCheck())) {
    PrintLine(bldosrt::HostPath(*set));
    return 0;
  }
  const std::unique_ptr<bldosrt::Terminal> terminal = bldosrt::OpenPlayerTerminal();
  bldosrt::Crt crt(*terminal);
  bldosrt::Console console(crt);
  bldosrt::RunContext context(console);
  std::string directory;
  try {
    try {
      bldosrt::InitScreen(console);
      directory = bldosrt::FindInstallDir(console, bldosrt::QuakeCheck());
    } catch (const bldosrt::EndRunRequest& request) {
      bldosrt::EndRun(context, request.exit_arguments);
    }
  } catch (const bldosrt::RunEnded& ended) {
    return ended.exit_code;
  }
  crt.Finish();
  PrintLine(bldosrt::HostPath(directory));
  return 0;
}

// The name comes as host text; a path below a directory that code page 437 cannot hold is
// taken as the host has it, as the run-time takes its directories.
int Path(const std::string& name) {
  const std::string dos = bldosrt::HostDirectoryName(name);
  if (!bldosrt::EntryExists(dos)) return 1;
  PrintLine(bldosrt::HostPath(dos));
  return 0;
}

// The completed name of the package on stdout either way, for bl's message, with the host's
// separators. A name holding a
// character that code page 437 lacks is one the run-time cannot take at all: exit 3, whether a
// file of that name exists or not.
int Package(const std::string& name) {
  const bldosrt::DosText dos = bldosrt::HostTextToDos(name);
  const std::string completed = bldosrt::CompletePackageName(dos.text).package_name;
  PrintLine(bldosrt::DosToHostText(bldosrt::HostSeparatorsIn(completed)));
  if (dos.outside) return 3;
  bldosrt::ReadStream stream;
  return bldosrt::OpenCommandLineFile(stream, completed) ? 0 : 1;
}

int RebuiltTextures(const std::string& bsp_path, const std::string& wad_path) {
  bldosrt::ReadStream bsp;
  if (!bsp.OpenHostPath(bsp_path)) {
    PrintLine("no " + bsp_path);
    return 1;
  }
  std::set<std::string> wad_names;
  bldosrt::ReadStream wad;
  if (wad.OpenHostPath(wad_path)) wad_names = bldosrt::WadLumpNames(wad).value_or(std::set<std::string>{});
  const std::optional<bldosrt::RebuiltTextures> rebuilt = bldosrt::CheckRebuiltTextures(bsp, wad_names);
  if (!rebuilt || rebuilt->missing == 0) return 0;
  // bl and BL.BAT put this between "rebuilding castle failed: " and ", qbsp did not find ...".
  PrintLine(std::to_string(rebuilt->missing) + " of " + std::to_string(rebuilt->used) +
            " used textures missing, the first " +
            bldosrt::Cp437ToUtf8(bldosrt::ShownText(rebuilt->first_missing)));
  return 1;
}

// bl keeps the descriptor open for its whole run; the lock taken here stays with it.
int LockInherited(const std::string& descriptor) {
  if (descriptor.empty() || descriptor.size() > 3 || descriptor.find_first_not_of("0123456789") != std::string::npos) {
    return Usage();
  }
  return bldosrt::LockInheritedDirectory(std::stoi(descriptor)) ? 0 : 1;
}

std::vector<std::string> DirectoriesOf(const std::vector<std::string>& arguments, std::size_t first) {
  std::vector<std::string> directories;
  for (std::size_t i = first; i < arguments.size(); ++i) directories.push_back(bldosrt::HostDirectoryName(arguments[i]));
  return directories;
}

// A second BL.BAT says so in one line and touches nothing.
int Lock(const std::vector<std::string>& arguments) {
  const bldosrt::Lease lease = bldosrt::LeaseRunLocks(DirectoriesOf(arguments, 1));
  if (lease.result != bldosrt::LeaseResult::kRefused) return 0;
  std::fprintf(stderr, "BL: another run is using %s\n", lease.refused.c_str());
  return 2;
}

int Release(const std::vector<std::string>& arguments) {
  bldosrt::ReleaseRunLocks(DirectoriesOf(arguments, 2));
  return std::atoi(arguments[1].c_str());
}

int Dispatch(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Usage();
  const std::string& command = arguments[0];
  if (command == "--help" && arguments.size() == 1) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "setting" && arguments.size() == 2) return Setting(arguments[1]);
  if (command == "quake-directory" && arguments.size() == 1) return QuakeDirectory();
  if (command == "path" && arguments.size() == 2) return Path(arguments[1]);
  if (command == "package" && arguments.size() == 2) return Package(arguments[1]);
  if (command == "rebuilt-textures" && arguments.size() == 3) return RebuiltTextures(arguments[1], arguments[2]);
  if (command == "lock-inherited" && arguments.size() == 2) return LockInherited(arguments[1]);
  if (command == "lock" && arguments.size() >= 2) return Lock(arguments);
  if (command == "release" && arguments.size() >= 2) return Release(arguments);
  // The holder that lock starts, this same program.
  if (command == "hold-run" && arguments.size() >= 2) return bldosrt::ServeLease(arguments);
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Dispatch(bldosrt::CommandLineArguments(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 bldosrt::Cp437ToUtf8(bldosrt::ShownText(bldosrt::HostSeparatorsIn(error.what()))).c_str());
    return 2;
  }
}
