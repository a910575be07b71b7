#include "package/work_directory.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "install/work_path.h"
#include "platform/dos_files.h"
#include "platform/host_file.h"
#include "platform/host_text.h"
#include "platform/io_error.h"
#include "platform/streams.h"

namespace bldosrt {
namespace {

// What the engines write into their game directory: saved games, the configuration that they
// write on quitting, demos, console logs ("-condebug", "condump"), screenshots (Quake's .pcx,
// the .tga, .png and .jpg of later engines, at the top or in screenshots/), recorded video, demos
// recorded by name format, downloads, and the files that QuakeC programs write.
constexpr std::array<std::string_view, 9> kEngineFilePatterns = {
    "*.sav", "config.cfg", "*.dem", "qconsole.log", "condump.txt", "*.pcx", "*.tga", "*.png", "*.jpg"};
constexpr std::array<std::string_view, 5> kEngineDirectories = {"screenshots", "video", "autodemos", "dlcache",
                                                                "data"};

// Beside the working directory: QuakeDirectory + "\" + this.
constexpr std::string_view kRunRecordName = "BrlkExec.run";
// A record longer than this is no record of this program's.
constexpr std::int64_t kMaxRunRecordSize = 1 << 22;

bool IsEngineDirectoryName(std::string_view name) {
  return std::any_of(kEngineDirectories.begin(), kEngineDirectories.end(),
                     [&](std::string_view directory) { return SameNameIgnoringCase(name, directory); });
}

bool IsEngineName(std::string_view name) { return IsEngineFileName(name) || IsEngineDirectoryName(name); }

bool IsListedSelf(const DirectoryEntry& entry) { return entry.name == "." || entry.name == ".."; }

std::string RunRecordPath(const std::string& quake_directory) {
  return quake_directory + "\\" + std::string(kRunRecordName);
}

std::string WorkDirectoryName(const std::string& quake_directory) {
  std::string work = WorkDirectory(quake_directory);
  work.pop_back();
  return work;
}

// Calls `visit` with each regular file below the directory, by its path relative to `relative`;
// only real directories are walked.
template <typename Visit>
void VisitFilesBelow(const std::string& host_directory, const std::string& relative, const Visit& visit) {
  for (const DirectoryEntry& entry : ListDirectory(HostDirectoryAsDos(host_directory), "*.*")) {
    if (IsListedSelf(entry)) continue;
    const std::string path = relative + "/" + HostLeafOf(entry.host_path);
    if (entry.kind == EntryKind::kDirectory) VisitFilesBelow(entry.host_path, path, visit);
    else if (entry.kind == EntryKind::kFile) visit(entry.host_path, path);
  }
}

// Calls `visit` with each regular file under an engine name among the listed top-level entries of
// the working directory, and below its engine directories.
template <typename Visit>
void VisitEngineFiles(const std::vector<DirectoryEntry>& top_level, const Visit& visit) {
  for (const DirectoryEntry& entry : top_level) {
    if (IsListedSelf(entry) || !IsEngineName(entry.name)) continue;
    const std::string leaf = HostLeafOf(entry.host_path);
    if (entry.kind == EntryKind::kDirectory && IsEngineDirectoryName(entry.name)) {
      VisitFilesBelow(entry.host_path, leaf, visit);
    } else if (entry.kind == EntryKind::kFile && IsEngineFileName(entry.name)) {
      visit(entry.host_path, leaf);
    }
  }
}

// The record: a line per file, its size, its time of change and its relative path.
EngineFiles ReadRunRecord(const std::string& quake_directory) {
  EngineFiles recorded;
  ReadStream input;
  if (!input.Open(RunRecordPath(quake_directory)) || input.Size() > kMaxRunRecordSize) return recorded;
  std::string line;
  while (ReadTextLine(input, line)) {
    FileStamp stamp;
    const char* end = line.data() + line.size();
    auto [size_end, size_error] = std::from_chars(line.data(), end, stamp.size);
    if (size_error != std::errc() || size_end == end || *size_end != ' ') continue;
    auto [time_end, time_error] = std::from_chars(size_end + 1, end, stamp.modified);
    if (time_error != std::errc() || time_end == end || *time_end != ' ') continue;
    recorded[std::string(time_end + 1, end)] = stamp;
  }
  return recorded;
}

bool SameState(const FileStamp& a, const FileStamp& b) { return a.size == b.size && a.modified == b.modified; }

// Removes a top-level entry that is not an engine's, as it stands: a link as an entry. Returns
// the host paths of what it left inside, as RemoveDirectoryTree does.
std::vector<std::string> RemoveEntry(const DirectoryEntry& entry) {
  if (entry.kind == EntryKind::kDirectory || entry.kind == EntryKind::kLink) {
    return RemoveDirectoryTree(HostDirectoryAsDos(entry.host_path));
  }
  RemoveHostFile(entry.host_path);
  return {};
}

// Entries whose listed names the system would read as other entries are never touched; the player
// is told which stay.
void LogLeftEntries(Console& console, const std::vector<std::string>& left) {
  for (const std::string& host_path : left) {
    LogLine(console, "Not deleted, no name of this system : " + HostTextToDos(host_path).text, log_attr::kWarning);
  }
}

}  // namespace

bool IsEngineFileName(std::string_view name) {
  return std::any_of(kEngineFilePatterns.begin(), kEngineFilePatterns.end(),
                     [&](std::string_view pattern) { return MatchesPattern(name, pattern); });
}

void ClearDirectory(Console& console, const std::string& path) {
  // The old working directory holds host names that nothing checked (an older run, the player):
  // they are removed as they stand, never mapped as DOS names again.
  LogLeftEntries(console, RemoveDirectoryTree(path.substr(0, path.size() - 1)));
}

EngineFiles ListEngineFiles(const std::string& quake_directory) {
  EngineFiles files;
  const std::string work = WorkDirectoryName(quake_directory);
  if (!IsDirectory(work)) return files;
  VisitEngineFiles(ListDirectory(work, "*.*"), [&](const std::string& host_path, const std::string& relative) {
    if (const std::optional<FileStamp> stamp = StampOfHostPath(host_path)) files[relative] = *stamp;
  });
  return files;
}

void ClearWorkDirectory(Console& console, const std::string& quake_directory) {
  const std::string work = WorkDirectoryName(quake_directory);
  // A link or a file in the working directory's place is removed as an entry, as before.
  if (!IsDirectory(work)) {
    ClearDirectory(console, work + "\\");
    DeleteFile(RunRecordPath(quake_directory));
    return;
  }
  const EngineFiles recorded = ReadRunRecord(quake_directory);
  // Removing what the last run wrote under engine names leaves the other top-level entries as
  // they were listed.
  const std::vector<DirectoryEntry> top_level = ListDirectory(work, "*.*");
  VisitEngineFiles(top_level, [&](const std::string& host_path, const std::string& relative) {
    const auto written = recorded.find(relative);
    if (written == recorded.end()) return;
    const std::optional<FileStamp> stamp = StampOfHostPath(host_path);
    if (stamp && SameState(*stamp, written->second)) RemoveHostFile(host_path);
  });
  LogLeftEntries(console, UnlistedEntries(work));
  for (const DirectoryEntry& entry : top_level) {
    if (!IsListedSelf(entry) && !IsEngineName(entry.name)) LogLeftEntries(console, RemoveEntry(entry));
  }
  // Gone when nothing of an engine's is left in it.
  RemoveDirectory(work);
  DeleteFile(RunRecordPath(quake_directory));
}

void RecordRunFiles(const std::string& quake_directory, const EngineFiles& before) {
  std::string record;
  for (const auto& [relative, stamp] : ListEngineFiles(quake_directory)) {
    const auto old = before.find(relative);
    if (old != before.end() && old->second == stamp) continue;
    record += std::to_string(stamp.size) + " " + std::to_string(stamp.modified) + " " + relative + "\r\n";
  }
  if (record.empty()) return;
  // Without the record the next run keeps these files as if an engine had written them: a loss of
  // nothing of the player's, so a failure to write it is not worth stopping the run for.
  WriteStream output;
  if (output.CreateReplacing(RunRecordPath(quake_directory))) {
    output.Write(record);
    output.Close();
  }
}

void RemoveTempTextures(const RunContext& run, RunState& state) {
  for (; state.TempTextureCount > 0; --state.TempTextureCount) {
    DeleteFile(run.QuakeDirectory + "\\BrlkExec\\temp\\tex" + std::to_string(state.TempTextureCount) + ".tmp");
  }
  RemoveDirectory(run.QuakeDirectory + "\\BrlkExec\\temp");
}

void SetAsideProgs(const RunContext& run) {
  const std::string from = WorkPath(run.QuakeDirectory, "progs.dat");
  const std::string to = WorkPath(run.QuakeDirectory, "progs.bak");
  if (!RenameFile(from, to)) ThrowIoError("renaming " + from + " to progs.bak");
}

}  // namespace bldosrt
