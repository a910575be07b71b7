#include "install/install_dir.h"

#include <cstdlib>
#include <vector>

#include "install/host_input.h"
#include "install/names.h"
#include "platform/batch_setting.h"
#include "platform/dos_files.h"
#include "platform/engine_setting.h"
#include "platform/host_text.h"
#include "platform/io_error.h"
#include "platform/streams.h"
#include "screen/end_run_request.h"

namespace bldosrt {
namespace {

constexpr const char* kBatchName = "BL.BAT";
constexpr const char* kBackupName = "BL.BAK";
constexpr char kEndOfFileMark = 26;

// The text lines of a batch file up to its end-of-file mark, bytes as the file holds them.
std::vector<std::string> ReadBatchLines(ReadStream& input, const char* name) {
  std::vector<std::uint8_t> content(static_cast<std::size_t>(input.Size()));
  if (input.ReadSome(content.data(), content.size()) != content.size()) ThrowIoError(std::string("reading ") + name);
  std::vector<std::string> lines;
  std::string line;
  bool open_line = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = static_cast<char>(content[i]);
    if (c == kEndOfFileMark) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      open_line = false;
      continue;
    }
    line += c;
    open_line = true;
  }
  if (open_line) lines.push_back(std::move(line));
  return lines;
}

bool IsSettingLine(std::string_view line, std::string_view name) { return SplitSettingLine(line, name).has_value(); }

std::string ReadSetting(Console& console, std::string_view name) {
  const std::optional<std::string> line = SettingLine(name);
  if (!line) FatalError(console, "File not found : BL.BAT");
  if (line->empty()) return {};
  return SettingDirectory(*line, name);
}

// The setting line of the directory, as BL.BAT holds it; none when BL.BAT's code page lacks one
// of its characters.
std::optional<std::string> WrittenSetting(std::string_view name, std::string_view directory) {
  return BatchSettingLine(name, DosToHostText(directory));
}

// The new BL.BAT is written whole as BL.BAK and then takes BL.BAT's place in one rename. Killed at
// any instant, the run leaves BL.BAT whole, as it was or as rewritten, and BL.BAK is never the
// only whole copy: renaming BL.BAT away first would leave no BL.BAT for the next run, and a
// BL.BAT cut short by the kill would have its whole copy deleted by the next rewrite. A BL.BAT
// that is a symbolic link has its target rewritten (BL.BAK then lies beside the target), so the
// settings stay in one place; the file keeps its permission bits. BL.BAK lives only while
// BL.BAT is rewritten: one that cannot take BL.BAT's place goes again.
// The setting line is written whole: the directory is at most 255 characters, and its quotes and
// escapes must stay with it.
void RewriteBatch(std::string_view name, std::string_view directory) {
  ReadStream input;
  if (!input.Open(kBatchName)) ThrowIoError("reading BL.BAT");
  const std::vector<std::string> lines = ReadBatchLines(input, kBatchName);
  input.Close();
  WriteStream output;
  if (!output.CreateReplacing(kBatchName, kBackupName)) ThrowIoError("creating BL.BAK");
  bool replaced = false;
  for (const std::string& line : lines) {
    if (!replaced && IsSettingLine(line, name)) {
      output.WriteLine(WrittenSetting(name, directory).value());
      replaced = true;
    } else {
      output.WriteLine(CopiedBatchLine(line, kMaxString));
    }
  }
  if (!output.Close()) ThrowIoError("writing BL.BAK in the place of BL.BAT");
}

// A typed answer starting with "~/" (or a lone "~") names a place in the player's home directory,
// as in a shell; without a HOME the answer stays as typed.
void ExpandHomeDirectory(std::string& answer) {
  const std::string_view typed = answer;
  if (typed != "~" && !typed.starts_with("~/")) return;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return;
  // Taken as a whole again, so that the directory has the one form that BL.BAT gives it back in.
  answer = Cut(HostDirectoryName(DosToHostText(HostDirectoryName(home) + answer.substr(1))), kMaxString);
}

}  // namespace

std::optional<std::string> SettingLine(std::string_view name) {
  ReadStream input;
  if (!input.Open(kBatchName)) return std::nullopt;
  for (std::string& line : ReadBatchLines(input, kBatchName)) {
    if (IsSettingLine(line, name)) return std::move(line);
  }
  return std::string();
}

void DropTrailingSeparator(std::string& directory) {
  if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
}

std::string SettingDirectory(std::string_view line, std::string_view name) {
  return HostDirectoryName(CutHostText(BatchSettingValue(line, name).value_or(""), kMaxString));
}

bool ProbeExists(std::string_view directory, std::string_view probe) {
  std::string_view name = probe;
  if (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  constexpr std::string_view kExtension = ".EXE";
  const bool has_extension =
      name.size() > kExtension.size() && SameText(name.substr(name.size() - kExtension.size()), kExtension);
  const std::string_view plain = has_extension ? name.substr(0, name.size() - kExtension.size()) : name;
  // Only a program counts: a directory named quake (an engine's build tree) or qbsp (a tool
  // suite's build directory) would be written into BL.BAT for good and fail only when bl runs it.
  // The listing's pattern holds no wildcard, so it matches the name alone, letter case ignored.
  // An empty directory puts the probe at the root, as directory + probe reads.
  const std::string listed = directory.empty() ? std::string("\\") : std::string(directory);
  for (const std::string_view wanted : {name, plain}) {
    for (const DirectoryEntry& entry : ListDirectory(listed, wanted)) {
      if (entry.regular_file) return true;
    }
  }
  return false;
}

const InstallCheck& QuakeCheck() { return EngineOutsideQuakeDirectory() ? kQuakeDataCheck : kQuakeCheck; }

bool PassesCheck(std::string_view directory, const InstallCheck& check) {
  if (!check.probe_is_directory) return ProbeExists(directory, check.probe);
  return IsDirectory(std::string(directory) + std::string(check.probe));
}

std::string FindInstallDir(Console& console, const InstallCheck& check) {
  std::string directory = ReadSetting(console, check.name);
  if (directory.empty()) FatalError(console, "Invalid file : BL.BAT. Please reinstall the program.");
  bool asked = false;
  for (;;) {
    DropTrailingSeparator(directory);
    const bool found = PassesCheck(directory, check);
    if (found && (!asked || WrittenSetting(check.name, directory))) break;
    if (found) {
      // The code page that BL.BAT is read in may lack a character of the name: such an answer
      // could not be written back as the batch interpreter would read it.
      LogLine(console, "Wrong input. Not in " + BatchCodePage() + " : " + ShownText(directory), log_attr::kRejected);
    } else if (asked) {
      LogLine(console, "Wrong input. File not found : " + ShownText(directory) + std::string(check.probe),
              log_attr::kRejected);
    } else {
      LogLine(console, "", log_attr::kSeparator);
      LogLine(console, check.question, log_attr::kItem);
      asked = true;
    }
    LogLine(console, "Enter directory : ", log_attr::kMessage);
    if (!ReadLogInput(console, directory)) RequestEndRun(kStopArguments);
    ExpandHomeDirectory(directory);
  }
  if (asked) RewriteBatch(check.name, directory);
  return directory;
}

}  // namespace bldosrt
