#include "package/entry_extraction.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "description/description.h"
#include "install/names.h"
#include "install/work_path.h"
#include "mapgen/map_writer.h"
#include "package_file/package_identity.h"
#include "platform/char_arrays.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/terminal.h"
#include "textures/bsp_rebuild.h"
#include "textures/miptex.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxMapName = 8;
constexpr std::int32_t kMaxStoredNameLength = 255;
constexpr std::int16_t kDefaultFirstImpulse = 100;

bool IsUsable(const PackageEntry& entry) { return entry.size > 0; }

// A name length field of a file definition or link: above 255 counts as 255.
std::string ReadStoredName(ReadStream& package) {
  std::int32_t length = package.ReadI32();
  length = std::clamp(length, 0, kMaxStoredNameLength);
  return package.ReadString(static_cast<std::size_t>(length));
}

// Writes one texture of a texture definition to the next temporary file and adds it to the
// textures to register. At most `pixel_budget` pixel bytes are copied, and the budget shrinks by
// what was copied.
void ExtractTexture(RunContext& run, RunState& state, ReadStream& package, std::int64_t texture_offset,
                    std::int64_t& pixel_budget, std::vector<PackageTexture>& extracted) {
  package.Seek(texture_offset);
  const MiptexHeader header = ReadMiptexHeader(package);
  // The count is a 16-bit number; past its top no further file could be named or removed.
  if (state.TempTextureCount == INT16_MAX) return;
  ++state.TempTextureCount;
  const std::string location = "temp\\tex" + std::to_string(state.TempTextureCount) + ".tmp";
  WriteStream output(&run.console.output_budget);
  const std::string path = WorkPath(run.QuakeDirectory, location);
  // A file that cannot be made at all is skipped (its texture is then not found where it was to
  // be); once made, the file is there whole or the run ends.
  if (output.CreateWhole(path)) {
    const std::vector<std::uint8_t> stored = WriteMiptexHeader(header);
    output.Write(stored.data(), stored.size());
    // The copy stops at the end of the package, so a bogus size can never make a huge file.
    pixel_budget -= CopyBytes(package, output, std::min<std::int64_t>(MiptexPixelSize(header), pixel_budget));
    if (!output.Close()) ThrowIoError("writing " + path);
  }
  extracted.push_back(PackageTexture{RegisteredTextureName(header.name), state.TempTextureCount});
}

void ExtractTextureDefinition(RunContext& run, RunState& state, const PackageEntry& entry) {
  ReadStream& package = *run.package.PackageStream;
  LoadTextureList(run.console, run.texture_list, run.QuakeDirectory);
  // A valid definition stores every texture once, so all its pixels fit in the entry's own size;
  // offsets that name one texture many times cannot make the copies pass it.
  std::int64_t pixel_budget = entry.size;
  std::vector<PackageTexture> extracted;
  VisitTextureDefinition(package, entry, [&](std::int64_t texture_offset) {
    ExtractTexture(run, state, package, texture_offset, pixel_budget, extracted);
  });
  RegisterPackageTextures(run.texture_list, extracted);
}

void LogEntry(Console& console, const PackageEntry& entry) {
  LogLine(console, "  " + std::string(kEntryTypeNames[entry.type]) + " \x10 " + entry.name, log_attr::kItem);
}

void SetFirstMapName(RunState& state, const std::string& name) {
  if (state.FirstMapName.empty()) state.FirstMapName = Cut(name, kMaxMapName);
}

void ExtractMap(RunContext& run, RunState& state, const PackageEntry& entry, BspNames& bsp_names) {
  ReadStream& package = *run.package.PackageStream;
  const MapTarget target = ReadMapTarget(package, entry);
  if (!target.written) return;
  const std::string& name = target.name;
  SetFirstMapName(state, name);
  WriteMapFile(run.console, package, entry, WorkPath(run.QuakeDirectory, "maps/" + name + ".map"), run.used_textures,
               run.duplicator_copies);
  if (bsp_names.Holds(package, name)) return;
  AppendExitArguments(run, " /b " + name);
  MarkLastLine(run.console);
}

void ExtractBsp(RunContext& run, RunState& state, const PackageEntry& entry) {
  ReadStream& package = *run.package.PackageStream;
  const MapTarget target = ReadMapTarget(package, entry);
  if (!target.written) return;
  const std::string& name = target.name;
  SetFirstMapName(state, name);
  package.Seek(entry.offset);
  RebuildBsp(run.console, run.texture_list, run.QuakeDirectory, package,
             WorkPath(run.QuakeDirectory, "maps/" + name + ".bsp"));
}

void ExtractPatch(RunContext& run, RunState& state, const PackageEntry& entry) {
  state.PatchList.push_back(ReadPatch(run.console, *run.package.PackageStream, entry));
}

void ExtractFile(RunContext& run, RunState& state, const PackageEntry& entry) {
  ReadStream& package = *run.package.PackageStream;
  const FileDefinition file = ReadFileDefinition(run.console, package, entry);
  if (!file.written_name) return;
  if (file.first_impulse) state.FirstImpulse = *file.first_impulse;
  WriteStream output(&run.console.output_budget);
  // An engine or a level started by hand would load a file cut short: every file is written
  // under a temporary name that takes its place once every byte is in, and a failed write ends
  // the run. A name that cannot be made at all (a directory stands there, a part of its path is
  // a file) is skipped, as the package's own fault.
  const std::string path = WorkPath(run.QuakeDirectory, *file.written_name);
  if (IsDirectory(path) || !output.CreateWhole(path)) return;
  package.Seek(static_cast<std::int64_t>(entry.offset) + 4);
  CopyBytes(package, output, file.length);
  if (!output.Close()) ThrowIoError("writing " + path);
}

std::string DirectoryPart(const std::string& name) {
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

void AskToGoOnWithoutLink(Console& console) {
  LogLine(console, "File not found. This file is probably required for playing correctly.", log_attr::kMessage);
  LogLine(console, "But you can try ignoring this error and going on. Do you want to go on ? Y/N", log_attr::kMessage);
  const int key = console.crt.ReadKey();
  if (key != 'Y' && key != 'y') FatalError(console, " No");
}

void ExtractLink(RunContext& run, RunState& state, const PackageEntry& entry) {
  ReadStream* remembered = run.package.PackageStream;
  const auto [short_name, full_name] = ReadLinkedPackage(*remembered, entry, run.package.PackageName);
  // Known by the file it opens, so a package that links itself under another spelling ends the
  // circle too.
  if (!state.ProcessedPackages.insert(PackageIdentity(full_name)).second) return;
  LogLine(run.console, "", log_attr::kSeparator);
  LogLine(run.console, "Processing linked " + short_name + ".blx...", log_attr::kLinked);
  ReadStream linked;
  std::vector<PackageEntry> linked_directory;
  run.package.PackageStream = &linked;
  try {
    if (OpenPackage(run.console, full_name, linked, linked_directory)) {
      run.console.output_budget.CountInput(linked.Size());
      const std::string first_map_name = state.FirstMapName;
      const bool description_done = state.DescriptionDone;
      state.DescriptionDone = true;
      ExtractEntries(run, state, linked_directory);
      state.FirstMapName = first_map_name;
      state.DescriptionDone = description_done;
      linked.Close();
      LogLine(run.console, "Linked file process O.K.", log_attr::kLinked);
    } else {
      AskToGoOnWithoutLink(run.console);
    }
  } catch (...) {
    run.package.PackageStream = remembered;
    throw;
  }
  run.package.PackageStream = remembered;
  LogLine(run.console, "", log_attr::kSeparator);
}

void ExtractEntry(RunContext& run, RunState& state, const PackageEntry& entry, BspNames& bsp_names) {
  if (entry.type >= kEntryTypeCount) {
    LogLine(run.console, UnknownTypeWarning(entry), log_attr::kWarning);
    return;
  }
  LogEntry(run.console, entry);
  switch (static_cast<EntryType>(entry.type)) {
    case EntryType::kDescription:
      if (!state.DescriptionDone) {
        WriteDescription(run.console, *run.package.PackageStream, entry,
                         WorkPath(run.QuakeDirectory, run.package.DescriptionFileName));
        state.DescriptionDone = true;
      }
      break;
    case EntryType::kMap: ExtractMap(run, state, entry, bsp_names); break;
    case EntryType::kQuakeCPatch: ExtractPatch(run, state, entry); break;
    case EntryType::kBspFile: ExtractBsp(run, state, entry); break;
    case EntryType::kFileDef: ExtractFile(run, state, entry); break;
    case EntryType::kFileLink: ExtractLink(run, state, entry); break;
    case EntryType::kTextureDef:
    case EntryType::kTextureLink: break;
  }
}

}  // namespace

bool IsSafeMapName(std::string_view name) {
  // The batch hands the name to the map tools and the engine, which would read "-fast" as an option.
  if (name.starts_with('-')) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

FirstImpulseName FirstImpulseFromName(std::string_view rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  const std::string_view written = rest;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (!rest.empty() && rest.front() == '$') {
    base = 16;
    rest.remove_prefix(1);
  }
  FirstImpulseName first;
  first.impulse = kDefaultFirstImpulse;
  if (rest.empty() || rest.front() == '-' || rest.front() == '+') return first;
  // Any number of leading zeros is fine; a value past 64 bits is out of range like any past 32.
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
  if (error != std::errc() || end != rest.data() + rest.size()) return first;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return first;
  if (value < 1 || value > 255) {
    first.out_of_range = true;
    first.number = std::string(written);
    return first;
  }
  first.impulse = static_cast<std::int16_t>(value);
  return first;
}

std::string UnknownTypeWarning(const PackageEntry& entry) {
  return "Warning : entry '" + entry.name + "' is of unknown type";
}

MapTarget ReadMapTarget(ReadStream& package, const PackageEntry& entry) {
  MapNameHeader header{};
  MapTarget target{ReadMapName(package, entry, &header), false};
  const bool skipped = entry.type == static_cast<std::uint16_t>(EntryType::kMap) && header[kSkipFlagIndex] != 0;
  target.written = !skipped && InsideWorkDir(target.name) && IsSafeMapName(target.name);
  return target;
}

bool BspNames::Holds(ReadStream& package, const std::string& name) {
  for (std::size_t i = 0; i < directory_.size(); ++i) {
    const PackageEntry& other = directory_[i];
    if (!IsUsable(other) || other.type != static_cast<std::uint16_t>(EntryType::kBspFile)) continue;
    // A failed stream reads each name anew, as the maps' own names are read then.
    if (package.Failed()) {
      if (SameText(ReadMapName(package, other), name)) return true;
      continue;
    }
    if (!names_[i]) names_[i] = ReadMapName(package, other);
    if (SameText(*names_[i], name)) return true;
  }
  return false;
}

void VisitTextureDefinition(ReadStream& package, const PackageEntry& entry,
                            const std::function<void(std::int64_t)>& visit) {
  package.Seek(entry.offset);
  // Only the low 16 bits of the count count, as a signed number.
  const std::int32_t count = static_cast<std::int16_t>(package.ReadI32());
  for (std::int32_t k = 1; k <= count && !package.Failed(); ++k) {
    package.Seek(static_cast<std::int64_t>(entry.offset) + 4 * k);
    const std::int32_t relative = package.ReadI32();
    if (package.Failed()) break;
    visit(static_cast<std::int64_t>(entry.offset) + relative);
  }
}

std::string RegisteredTextureName(const std::array<char, 16>& header_name) {
  std::string name = CharsToString(header_name);
  LowerCaseAscii(name);
  return name;
}

FileDefinition ReadFileDefinition(Console& console, ReadStream& package, const PackageEntry& entry) {
  FileDefinition file;
  package.Seek(entry.offset);
  file.length = package.ReadI32();
  package.Seek(static_cast<std::int64_t>(entry.offset) + 4 + file.length);
  file.stored_name = ReadStoredName(package);
  const std::string& name = file.stored_name;
  if (name.empty() || !InsideWorkDir(name)) return file;
  if (name.size() >= 9 && SameText(std::string_view(name).substr(0, 9), "progs.dat")) {
    const FirstImpulseName first = FirstImpulseFromName(std::string_view(name).substr(9));
    if (first.out_of_range) {
      // Short enough for the 77 columns of a log line.
      FatalError(console, "Invalid first impulse for Progs.dat : " + first.number + " (Quake sends 1 to 255)");
    }
    file.first_impulse = first.impulse;
    // Engines on case-sensitive systems open exactly this name.
    file.written_name = "progs.dat";
  } else {
    file.written_name = name;
  }
  return file;
}

PatchRecord ReadPatch(Console& console, ReadStream& package, const PackageEntry& entry) {
  if (entry.size > kMaxPatchSize) FatalError(console, "QuakeC patch is too large (>64kb)");
  package.Seek(entry.offset);
  // Only what the package holds is read: the zero bytes that a text cut short reads as end it
  // there anyway, and a size that runs past the end of the package allocates nothing for them.
  std::string text(static_cast<std::size_t>(entry.size), '\0');
  text.resize(package.ReadSome(text.data(), text.size()));
  return PatchRecord{Cut(entry.name, kMaxPatchName), std::move(text)};
}

LinkedPackage ReadLinkedPackage(ReadStream& package, const PackageEntry& entry, const std::string& package_name) {
  package.Seek(entry.offset);
  std::string name = ReadStoredName(package);
  LinkedPackage linked{name.substr(0, 19), {}};
  LowerCaseAscii(name);
  linked.full_name = DirectoryPart(package_name) + name + ".blx";
  return linked;
}

void ExtractEntries(RunContext& run, RunState& state, const std::vector<PackageEntry>& directory) {
  for (const PackageEntry& entry : directory) {
    if (IsUsable(entry) && entry.type == static_cast<std::uint16_t>(EntryType::kTextureDef)) {
      ExtractTextureDefinition(run, state, entry);
    }
  }
  BspNames bsp_names(directory);
  for (const PackageEntry& entry : directory) {
    if (IsUsable(entry)) ExtractEntry(run, state, entry, bsp_names);
  }
}

}  // namespace bldosrt
