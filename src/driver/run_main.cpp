#include "driver/run_main.h"

#include <algorithm>
#include <cerrno>

#include "compiler/compile_patches.h"
#include "description/description.h"
#include "install/host_input.h"
#include "install/install_dir.h"
#include "install/names.h"
#include "install/quake_files.h"
#include "install/work_path.h"
#include "package/entry_extraction.h"
#include "package/work_directory.h"
#include "package_file/package_identity.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/run_lock.h"
#include "screen/end_run_request.h"
#include "screen/key_bindings.h"
#include "textures/texture_wad.h"

namespace bldosrt {
namespace {

constexpr const char* kExitBatch = "BLDOSRT~.BAT";
constexpr const char* kKeyChoiceFile = "BLDOSRT.KEY";
constexpr std::int64_t kEndMarkWindow = 128;
constexpr char kEndOfFileMark = 26;

// Cuts the batch file at the first end-of-file mark among its last 128 bytes; gives the size it
// then has (-1 when it cannot be read).
std::int64_t CutEndOfFileMark(const std::string& host_path) {
  ReadStream input;
  if (!input.Open(host_path)) return -1;
  const std::int64_t size = input.Size();
  const std::int64_t window_start = std::max<std::int64_t>(0, size - kEndMarkWindow);
  std::vector<char> tail(static_cast<std::size_t>(size - window_start));
  input.Seek(window_start);
  input.Read(tail.data(), tail.size());
  if (input.Failed()) ThrowIoError("reading " + std::string(kExitBatch));
  input.Close();
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (tail[i] == kEndOfFileMark) {
      const std::int64_t cut = window_start + static_cast<std::int64_t>(i);
      if (!TruncateFile(host_path, cut)) ThrowIoError("cutting the end mark of " + std::string(kExitBatch));
      return cut;
    }
  }
  return size;
}

void CompileIfPatched(RunContext& run, RunState& state) {
  if (state.PatchList.empty()) return;
  LogLine(run.console, "", log_attr::kSeparator);
  // With an impulse number set, the source is progs.bak, opened only after SetAsideProgs; with a
  // negative one it is the progs.dat that FindQuakeFile finds, and numbering starts at 100. Either
  // way the result goes to progs.dat in the Quake directory.
  if (state.FirstImpulse >= 0) {
    SetAsideProgs(run);
    state.ProgsSource = std::make_unique<ReadStream>();
    if (!state.ProgsSource->Open(WorkPath(run.QuakeDirectory, "progs.bak"))) ThrowIoError("reading progs.bak");
  } else {
    state.FirstImpulse = 100;
    state.ProgsSource = FindQuakeFile(run.console, run.QuakeDirectory, "progs.dat");
    // Inside an archive the program's own length is not known: the rest of the archive counts.
    run.console.output_budget.CountQuakeFile("progs.dat", state.ProgsSource->Size() - state.ProgsSource->Position());
  }
  CompilePatches(run.console, state.PatchList, *state.ProgsSource, WorkPath(run.QuakeDirectory, "progs.dat"),
                 run.BindingList, state.FirstImpulse);
  state.PatchList.clear();
  state.ProgsSource.reset();
}

void BuildWadIfUsed(RunContext& run) {
  if (!run.used_textures.empty()) {
    LogLine(run.console, "", log_attr::kSeparator);
    LogLine(run.console, "Extracting the " + std::to_string(run.used_textures.size()) + " used textures...",
            log_attr::kMessage);
    BuildTextureWad(run.console, run.texture_list, run.QuakeDirectory, WorkPath(run.QuakeDirectory, "gfx/Brimlock.wad"),
                    run.used_textures);
  }
  run.used_textures.clear();
}

// The file name of a package as the key choices know it: without its directory, in lower case.
std::string KeyChoiceName(const std::string& package_name) {
  std::string name = package_name.substr(package_name.find_last_of("\\/") + 1);
  LowerCaseAscii(name);
  return name;
}

// Processes one package of the command line, unless the run has read it already (named twice, or
// reached through a link); `processed` gets the names of those it reads.
void ProcessArgument(RunContext& run, RunState& state, std::size_t index, std::vector<std::string>& processed) {
  if (index > 0) LogLine(run.console, "", log_attr::kSeparator);
  OpenCommandLinePackage(run.console, run.package, run.arguments[index]);
  LogLine(run.console, "Processing " + run.package.PackageName + "...", log_attr::kHeading);
  LogLine(run.console, "", log_attr::kSeparator);
  state.DescriptionDone = false;
  const std::string identity = PackageIdentity(run.package.PackageName);
  LowerCaseAscii(run.package.PackageName);
  if (state.ProcessedPackages.insert(identity).second) {
    processed.push_back(KeyChoiceName(run.package.PackageName));
    run.console.output_budget.CountInput(run.package.PackageStream->Size());
    ExtractEntries(run, state, run.package.PackageDirectory);
  }
}

// Two packages may hold maps of one name: both write maps/NAME.map, letter case ignored, so the
// map is rebuilt once, where it was first asked for.
std::string WithoutRepeatedRebuilds(const std::string& exit_arguments) {
  constexpr std::string_view kRebuild = " /b ";
  std::vector<std::string> names;
  std::string kept;
  std::size_t start = 0;
  while (start < exit_arguments.size()) {
    std::size_t end = exit_arguments.find(kRebuild, start + 1);
    if (end == std::string::npos) end = exit_arguments.size();
    const std::string part = exit_arguments.substr(start, end - start);
    const std::string name = part.starts_with(kRebuild) ? part.substr(kRebuild.size()) : part;
    const bool repeated =
        std::any_of(names.begin(), names.end(), [&](const std::string& other) { return SameText(other, name); });
    if (!repeated) {
      names.push_back(name);
      kept += part;
    }
    start = end;
  }
  return kept;
}

// The player's keys are kept beside BL.BAT, outside the working directory that each run clears,
// for the command-line packages that the run read, each once, by their file names (without
// directory, letter case ignored): a package moved elsewhere keeps them, and "castle ./castle"
// shares them with "castle". A package reached through a link counts under the package that
// links it, as its bindings are that package's own.
KeyChoicePlace KeyChoicesOf(const std::vector<std::string>& processed) {
  KeyChoicePlace place{kKeyChoiceFile, {}};
  for (const std::string& name : processed) place.package += (place.package.empty() ? "" : " ") + name;
  return place;
}

// A second run in the same directories would empty the working directory under the first one,
// or share the compiler's work files with it: it ends at once, touching nothing.
void LockOrEnd(RunLocks& locks, const std::string& dos_directory, const std::string& shown_name) {
  if (!locks.Take(dos_directory)) throw IoError(shown_name, "another run of bldosrt is using it");
}

// A Quake directory that takes no files is said at once, before anything is unpacked, instead of
// at the first file that a package would write there.
void CheckWorkDirectory(const std::string& quake_directory) {
  const std::string work = WorkDirectory(quake_directory);
  const std::string directory = work.substr(0, work.size() - 1);
  if (!CanCreateFilesIn(directory)) ThrowIoError(directory + " cannot be written");
}

void RunSteps(RunContext& run, RunLocks& locks, const std::vector<std::string>& host_arguments) {
  // The current directory holds BL.BAT, BLDOSRT~.BAT and the compiler's work files.
  LockOrEnd(locks, ".", "the current directory");
  InitScreen(run.console);
  if (host_arguments.empty()) {
    FatalError(run.console, "This program is not supposed to be run directly. Type BL for more info.");
  }
  for (const std::string& argument : host_arguments) run.arguments.push_back(DosTextOrFatal(run.console, argument));
  run.QuakeDirectory = FindInstallDir(run.console, QuakeCheck());
  // The working directory itself is deleted and made again; the Quake directory that holds it
  // stays, so its lock stands for the working directory's.
  LockOrEnd(locks, run.QuakeDirectory, "the working directory " + WorkDirectory(run.QuakeDirectory));
  ClearWorkDirectory(run.console, run.QuakeDirectory);
  CheckWorkDirectory(run.QuakeDirectory);
  const EngineFiles engine_files = ListEngineFiles(run.QuakeDirectory);
  std::vector<std::string> processed;
  try {
    processed = ProcessPackages(run);
  } catch (...) {
    // A run that stops half-way leaves its files as they are; the next one clears them all the same.
    RecordRunFiles(run.QuakeDirectory, engine_files);
    throw;
  }
  RecordRunFiles(run.QuakeDirectory, engine_files);
  BrowseLog(run.console, true);
  EditKeyBindings(run.console, run.BindingList, WorkPath(run.QuakeDirectory, "BrlkExec.cfg"), KeyChoicesOf(processed));
  if (run.ExitArguments.find(" /b ") != std::string::npos) FindInstallDir(run.console, kToolCheck);
  EndRun(run, run.ExitArguments);
}

// A batch file that is a symbolic link (an archive unpacked into the folder can leave one) is
// never written through: a file of the run's own takes the link's place, holding the exit line
// alone, since what the link shows is not the batch that started the run.
void ReplaceLinkedBatch(const std::string& batch_name, const std::string& exit_arguments) {
  WriteStream output;
  if (!output.CreateWhole(batch_name)) ThrowIoError("creating " + batch_name);
  output.WriteLine("BL.BAT" + exit_arguments);
  if (!output.Close()) ThrowIoError("writing the exit line to " + batch_name);
}

}  // namespace

bool AppendExitLine(const std::string& batch_name, const std::string& exit_arguments) {
  if (!EntryExists(batch_name)) return false;
  // The batch that runs this line goes on as if the run had succeeded when it finds none, so a
  // batch file that is there but refuses the line is a failure, end mark or not.
  WriteStream output;
  if (!output.OpenAppend(batch_name)) {
    if (errno != ELOOP) ThrowIoError("appending to " + batch_name);
    ReplaceLinkedBatch(batch_name, exit_arguments);
    return true;
  }
  const std::int64_t size = CutEndOfFileMark(batch_name);
  output.WriteLine("BL.BAT" + exit_arguments);
  if (!output.Close()) {
    // A part of the line would read as a line of its own: the batch goes back to what it held.
    const int error = errno;
    if (size >= 0) TruncateFile(batch_name, size);
    errno = error;
    ThrowIoError("writing the exit line to " + batch_name);
  }
  return true;
}

namespace {

void ProcessPackagesInto(RunContext& run, RunState& state, std::vector<std::string>& processed) {
  run.used_textures.clear();
  run.ExitArguments.clear();
  for (std::size_t i = 0; i < run.arguments.size(); ++i) ProcessArgument(run, state, i, processed);
  state.ProcessedPackages.clear();
  run.ExitArguments = WithoutRepeatedRebuilds(run.ExitArguments);
  if (!run.ExitArguments.empty()) {
    LogLine(run.console, "", log_attr::kSeparator);
    LogLine(run.console, "  these maps need rebuilding", log_attr::kMessage);
    MarkLastLine(run.console);
  }
  run.BindingList.clear();
  CompileIfPatched(run, state);
  BuildWadIfUsed(run);
  if (state.DescriptionDone) {
    ShowDescription(run.console, WorkPath(run.QuakeDirectory, run.package.DescriptionFileName));
  }
  if (state.TempTextureCount > 0) RemoveTempTextures(run, state);
  LogLine(run.console, "", log_attr::kSeparator);
  LogLine(run.console, "Everything went O.K. Press Enter to launch Quake.", log_attr::kHeading);
  AppendExitArguments(run, " /q");
  if (!state.FirstMapName.empty()) AppendExitArguments(run, " +map " + state.FirstMapName);
}

}  // namespace

std::vector<std::string> ProcessPackages(RunContext& run) {
  RunState state;
  std::vector<std::string> processed;
  try {
    ProcessPackagesInto(run, state, processed);
  } catch (...) {
    // However the run ends (a fatal error, Esc at a question, a failed write), the temporary
    // textures it made go with it.
    if (state.TempTextureCount > 0) RemoveTempTextures(run, state);
    throw;
  }
  return processed;
}

void EndRun(RunContext& run, const std::string& exit_arguments) {
  Crt& crt = run.console.crt;
  crt.SetAttribute(0x07);
  crt.GotoXY(1, 1);
  // Deleting the top row moves the others up; the cursor then goes to the bottom row.
  crt.Screen().DeleteRow();
  crt.GotoXY(1, TextScreen::kRows);
  // The result is ignored on purpose: with no batch file there is nothing to append to, and the
  // run still ends with code 0.
  AppendExitLine(kExitBatch, exit_arguments);
  crt.Finish();
  throw RunEnded{0};
}

// The console is built on crt_ and the context on the console, so these members must stay declared
// in that order.
Run::Run(Terminal& terminal, std::vector<std::string> arguments)
    : crt_(terminal), console_(crt_), context_(console_), host_arguments_(std::move(arguments)) {}

int Run::Execute() {
  try {
    // Two levels are needed because EndRun also throws RunEnded from the inner handler, where only
    // an enclosing try can catch it.
    try {
      RunSteps(context_, locks_, host_arguments_);
    } catch (const EndRunRequest& request) {
      EndRun(context_, request.exit_arguments);
    }
  } catch (const RunEnded& ended) {
    return ended.exit_code;
  }
  return 0;
}

int RunMain(Terminal& terminal, const std::vector<std::string>& arguments) {
  Run run(terminal, arguments);
  return run.Execute();
}

}  // namespace bldosrt
