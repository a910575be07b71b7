/*
 * Builds a level package from the inputs and reports the outcome as an exit code. Pack sets up the
 * texture sources, then PackInputs converts the inputs in command-line order, PackBsps fills the
 * slots left for compiled maps, CheckQuakeC checks the patches on a base program, and Entries
 * gathers the result for WriteOutput. These steps share one Packer and depend on their order,
 * since each uses what the earlier ones left there. Notes are collected on the way and printed
 * only once the package is written, while PackMain turns exceptions into messages.
 */
#include "pack/pack_program.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "description/description_writer.h"
#include "install/host_input.h"
#include "install/names.h"
#include "install/quake_files.h"
#include "package/entry_extraction.h"
#include "package/patch_record.h"
#include "package_file/package_writer.h"
#include "pack/bsp_packing.h"
#include "pack/description_source.h"
#include "pack/input_file.h"
#include "pack/linked_textures.h"
#include "pack/map_packing.h"
#include "pack/map_source.h"
#include "pack/pack_error.h"
#include "pack/pack_options.h"
#include "pack/package_names.h"
#include "pack/quakec_check.h"
#include "pack/texture_choice.h"
#include "platform/byte_cursor.h"
#include "platform/host_file.h"
#include "platform/streams.h"
#include "textures/texture_list_maker.h"

namespace bldosrt {
namespace {

constexpr const char* kProgram = "bldosrt-pack";

// What the inputs have become so far, in command-line order; BSPs wait for the maps' textures.
struct PackWork {
  // Kept apart from items so that Entries can put it first, wherever it stood on the command line.
  std::optional<PackageItem> description;
  std::vector<std::optional<PackageItem>> items;  // none where a BSP goes
  struct PendingBsp {
    // The place in items that was left empty for this BSP.
    std::size_t index;
    std::string path;
    std::string map_name;
    BspInput bsp;
  };
  std::vector<PendingBsp> bsps;
  // The texts for CheckQuakeC; the entries made from the same files are in items.
  std::vector<PatchSource> patches;
  std::optional<std::string> program_path;  // the packaged progs.dat, the last one given
  // The run's own first impulse when no packaged progs.dat names one.
  std::int16_t first_impulse = FirstImpulseFromName("").impulse;
  std::vector<std::string> notes;
};

// Everything the program knows while it packs.
struct Packer {
  // Only a reference, so the options must outlive the Packer, as they do in Pack.
  const PackOptions& options;
  // None without --quake, which also decides whether the message for a missing texture mentions
  // Quake.
  std::optional<std::set<std::string>> quake;
  TextureChoice textures;
  // The two lists below keep pointers to what Get returns, so a loaded WAD must stay at its
  // address while the Packer lives.
  WadCache wads;
  std::vector<const WadTextures*> given_wads;  // --wad
  std::vector<const WadTextures*> map_wads;    // the WADs the maps named, for the BSPs without --wad
  PackWork work;
};

void Note(std::FILE* stream, const std::string& file, const std::string& what) {
  // An empty file name drops its separator too, leaving "bldosrt-pack: WHAT".
  std::fprintf(stream, "%s: %s%s%s\n", kProgram, file.c_str(), file.empty() ? "" : ": ", what.c_str());
}

std::string TextOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool IsAbsolute(const std::string& path) {
  // Both separators and a drive prefix count on every host: "C:\quake\a.wad" is used as it stands,
  // while "wads/a.wad" is joined to the map's directory.
  return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

// The WADs that a map's worldspawn names: ";"-separated, relative to the .map file's directory.
std::vector<const WadTextures*> WadsNamedBy(Packer& packer, const SourceMap& map, const std::string& map_path) {
  std::vector<const WadTextures*> wads;
  std::size_t start = 0;
  // For "a.wad;b.wad", 11 characters long, start takes the values 0, 6 and 12, and 12 ends the
  // loop. A final ";" or an empty value gives one empty name, which is skipped.
  while (start <= map.wad.size()) {
    std::size_t end = map.wad.find(';', start);
    if (end == std::string::npos) end = map.wad.size();
    std::string name = map.wad.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    start = end + 1;
    if (name.empty()) continue;
    const std::string path = IsAbsolute(name) ? name : InputDirectory(map_path) + name;
    std::error_code error;
    // The error_code overload does not throw on a failed lookup; it returns false, so a path that
    // cannot be examined is noted as not there.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
      packer.work.notes.push_back(map_path + ": the WAD " + path + " that it names is not there; its textures are looked for in the others");
      continue;
    }
    const WadTextures* wad = &packer.wads.Get(path);
    wads.push_back(wad);
    // The returned list serves this map alone, while map_wads gathers the WADs of all maps for
    // PackBsps, in the order first named.
    if (std::find(packer.map_wads.begin(), packer.map_wads.end(), wad) == packer.map_wads.end()) packer.map_wads.push_back(wad);
  }
  return wads;
}

PackageItem PackMap(Packer& packer, const std::string& path) {
  const std::string map_name = CheckedMapName(InputStem(path), path);
  const SourceMap map = ReadMapSource(TextOf(ReadInputFile(path)), path);
  // With --wad the worldspawn's list is not looked at, so it adds neither notes nor map_wads.
  const std::vector<const WadTextures*> wads = packer.options.wad_files.empty() ? WadsNamedBy(packer, map, path)
                                                                                : packer.given_wads;
  for (const std::string& texture : MapTextureNames(map)) {
    // Choosing also records the texture for the package, so Entries must not ask for the chosen
    // ones before the last map is packed. One texture without a source stops the whole run.
    if (!packer.textures.ChooseForMap(texture, wads)) {
      throw PackInputError(path, 0, "the texture " + texture + " that it uses is in no WAD" +
                                        std::string(packer.quake ? ", not in Quake" : "") + " nor in a linked package" +
                                        (packer.options.wad_files.empty() ? " (give the WADs with --wad)" : ""));
    }
  }
  if (map.approximated_faces > 0) {
    packer.work.notes.push_back(path + ": " + std::to_string(map.approximated_faces) +
                                (map.approximated_faces == 1 ? " face" : " faces") +
                                " with sheared Valve 220 texture axes approximated by the nearest rotation and scales");
  }
  return PackageItem{map_name, EntryType::kMap, MapEntryDataOf(map_name, map, path)};
}

PackageItem PackPatch(Packer& packer, const std::string& path) {
  const std::vector<std::uint8_t> text =
      ReadInputFile(path, kMaxPatchSize, "65,455 bytes, the most a QuakeC patch may hold");
  const std::string name = Cut(InputStem(path), kEntryNameSize);
  // The text is kept a second time because the check has to wait for the last input: a later
  // --file may still supply the program that the patches are checked on.
  packer.work.patches.push_back(PatchSource{name, TextOf(text), path});
  return PackageItem{name, EntryType::kQuakeCPatch, text};
}

PackageItem PackFile(Packer& packer, const PackInput& input) {
  const std::string source = input.path;
  const FileDefinitionName name = CheckedFileName(input.name, source);
  // The entry holds more than the content: the limit sets aside 8 bytes for the two 32-bit lengths
  // and 255 for the name, so that all of it together stays within kMaxPackageBytes.
  const std::vector<std::uint8_t> content = ReadInputFile(source, kMaxPackageBytes - 8 - 255, "2 GB");
  // Path and impulse are replaced together, so the patches are checked with the impulse that
  // belongs to the program used.
  if (name.is_program) {
    packer.work.program_path = source;
    packer.work.first_impulse = name.first_impulse;
  }
  ByteWriter data;
  data.PutI32(static_cast<std::int32_t>(content.size()));  // 0: length of the content
  data.PutBytes(content);                                  // 4: the content
  data.PutI32(static_cast<std::int32_t>(name.stored.size()));  // 4 + L: length of the name
  data.PutText(name.stored);
  return PackageItem{name.entry_name, EntryType::kFileDef, data.Take()};
}

PackageItem PackLink(const PackInput& input) {
  const std::string name = CheckedLinkName(input.path);
  ByteWriter data;
  // A 32-bit length and then the text, as ReadLinkedPackage reads a link back: "base" is stored as
  // 4 and four characters.
  data.PutI32(static_cast<std::int32_t>(name.size()));
  data.PutText(name);
  // Only the entry's name is cut to the directory's field; the data above keeps the full link
  // name.
  return PackageItem{Cut(name, kEntryNameSize), EntryType::kFileLink, data.Take()};
}

PackageItem PackDescription(const std::string& path) {
  const DescriptionSource source = ReadDescriptionSource(TextOf(ReadInputFile(path)), path);
  try {
    return PackageItem{Cut(InputStem(path), kEntryNameSize), EntryType::kDescription,
                       WriteDescriptionData({source.fields, source.description, source.known_bugs, source.comments})};
  } catch (const std::length_error& error) {
    // The length_error names no file, so it is turned into a fault of this description.
    throw PackInputError(path, 0, error.what());
  }
}

void PackInputs(Packer& packer) {
  PackWork& work = packer.work;
  for (const PackInput& input : packer.options.inputs) {
    switch (input.kind) {
      case PackInput::Kind::kMap: work.items.push_back(PackMap(packer, input.path)); break;
      case PackInput::Kind::kQuakeC: work.items.push_back(PackPatch(packer, input.path)); break;
      case PackInput::Kind::kFile: work.items.push_back(PackFile(packer, input)); break;
      case PackInput::Kind::kLink: work.items.push_back(PackLink(input)); break;
      case PackInput::Kind::kDescription:
        // Refused before the second file is read, and as a usage error, so the exit code is 2.
        if (work.description) throw PackUsageError(input.path + ": a package holds one description, and one is given already");
        work.description = PackDescription(input.path);
        break;
      case PackInput::Kind::kBsp: {
        const std::string map_name = CheckedMapName(InputStem(input.path), input.path);
        // The index is taken before the empty slot is appended, so it is that slot's position:
        // after two items it is 2.
        work.bsps.push_back({work.items.size(), input.path, map_name, ReadBspInput(input.path)});
        work.items.emplace_back();
        break;
      }
    }
  }
}

// A BSP's texture lump is left out when every texture of it is Quake's or can be the package's.
void PackBsps(Packer& packer) {
  // This must follow PackInputs: map_wads is complete only then, so a BSP that stands before a map
  // on the command line still finds that map's WADs.
  const std::vector<const WadTextures*>& wads = packer.options.wad_files.empty() ? packer.map_wads : packer.given_wads;
  for (PackWork::PendingBsp& pending : packer.work.bsps) {
    const std::optional<std::vector<std::string>>& names = pending.bsp.slot_names;
    // A BSP without a list of slot names is not held, and an empty slot name asks for no texture.
    // One name without a source is enough to keep the lump.
    const bool held = names && std::all_of(names->begin(), names->end(), [&](const std::string& name) {
      return name.empty() || packer.textures.Held(name) || TextureChoice::Finder(name, wads) != nullptr;
    });
    if (held) {
      // Nothing is chosen until every name has passed, so a BSP that keeps its own textures adds
      // none to the package.
      for (const std::string& name : *names) {
        if (!name.empty()) packer.textures.Choose(name, wads);
      }
    } else {
      packer.work.notes.push_back(pending.path + ": packed with its textures, since not all of them are Quake's or in a WAD given");
    }
    // Fills the slot reserved in PackInputs. After this loop no item is empty, which Entries
    // relies on when it dereferences them.
    packer.work.items[pending.index] = PackageItem{pending.map_name, EntryType::kBspFile,
                                                   BspEntryData(pending.map_name, pending.bsp, held)};
  }
}

// The base program of the patches, as a run would take it: the packaged progs.dat, else Quake's.
void CheckQuakeC(Packer& packer) {
  PackWork& work = packer.work;
  // Without patches no base program is needed, so a missing progs.dat is no fault.
  if (work.patches.empty()) return;
  const std::string scratch = HostNameBeside(packer.options.output, 0, ".progs");
  if (work.program_path) {
    ReadStream base;
    if (!base.OpenHostPath(*work.program_path)) throw PackInputError(*work.program_path, 0, "cannot be read");
    CheckPatches(work.patches, base, *work.program_path, work.first_impulse, scratch);
    return;
  }
  if (!packer.options.quake_directory.empty()) {
    const std::string quake = HostDirectoryName(packer.options.quake_directory);
    std::unique_ptr<ReadStream> base = OpenQuakeFile(quake, "progs.dat");
    // A Quake directory that was given must supply the program; only when there is neither source
    // does the check end in a note.
    if (!base) throw PackInputError(packer.options.quake_directory, 0, "holds no progs.dat in id1 to check the patches on");
    CheckPatches(work.patches, *base, packer.options.quake_directory + "/id1/progs.dat", work.first_impulse, scratch);
    return;
  }
  work.notes.push_back("the QuakeC patches are packed unchecked: neither --quake nor a packaged progs.dat gives a program to compile them onto");
}

std::vector<PackageItem> Entries(Packer& packer) {
  std::vector<PackageItem> entries;
  // The package's order is set here: the description, then the texture definitions, then the items
  // in command-line order. The items are moved out of the Packer, so this can run only once.
  if (packer.work.description) entries.push_back(std::move(*packer.work.description));
  for (PackageItem& item : TextureDefinitionItems(packer.textures.Chosen())) entries.push_back(std::move(item));
  for (std::optional<PackageItem>& item : packer.work.items) entries.push_back(std::move(*item));
  return entries;
}

// Writes the package whole under a name of its own beside OUTPUT, which then takes its place.
void WriteOutput(const std::string& output, const std::vector<PackageItem>& entries) {
  // The whole package is built in memory first, so a fault while building it leaves the output
  // path untouched.
  const std::vector<std::uint8_t> bytes = PackageBytes(entries);
  WriteStream file;
  if (file.CreateWholeAtHostPath(output)) {
    file.Write(bytes.data(), bytes.size());
    // The package counts as written only when Close succeeds; a failed create or close goes on to
    // the throw.
    if (file.Close()) return;
  }
  throw PackInputError(output, 0, std::string("cannot be written: ") + std::strerror(errno));
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // This compares the files and not the spelling of their paths, so "a.map" and "./a.map" are the
  // same. An output that does not exist yet gives false, without an exception.
  return std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), error);
}

void RefuseOutputAmongInputs(const PackOptions& options) {
  for (const PackInput& input : options.inputs) {
    // The path of a link is a package name and not a host file, so it is not compared.
    if (input.kind != PackInput::Kind::kLink && SameFile(input.path, options.output)) {
      throw PackUsageError(options.output + ": the output is one of the inputs");
    }
  }
  for (const std::string& wad : options.wad_files) {
    if (SameFile(wad, options.output)) throw PackUsageError(options.output + ": the output is one of the inputs");
  }
}

void Pack(const PackOptions& options, std::FILE* out) {
  // Done before anything is read, because writing the output would replace the mapper's own file.
  RefuseOutputAmongInputs(options);
  // The TextureChoice is a placeholder until the Quake names and the linked packages are known.
  Packer packer{options, std::nullopt, TextureChoice(std::nullopt), {}, {}, {}, {}};
  if (!options.quake_directory.empty()) {
    const std::string quake = HostDirectoryName(options.quake_directory);
    if (QuakeMapNames(quake).empty()) throw PackInputError(options.quake_directory, 0, "holds no Quake maps in id1");
    packer.quake = QuakeTextureNames(quake);
  }
  std::vector<std::string> links;
  // Links are gathered ahead of PackInputs, so a map can use a texture of a package that is linked
  // later on the command line.
  for (const PackInput& input : options.inputs) {
    if (input.kind == PackInput::Kind::kLink) links.push_back(CheckedLinkName(input.path));
  }
  packer.textures = TextureChoice(packer.quake, LinkedPackageTextures(options.output, links));
  // The order given is kept, since the first WAD that holds a name wins.
  for (const std::string& wad : options.wad_files) packer.given_wads.push_back(&packer.wads.Get(wad));
  PackInputs(packer);
  PackBsps(packer);
  CheckQuakeC(packer);
  std::vector<PackageItem> entries = Entries(packer);
  try {
    WriteOutput(options.output, entries);
  } catch (const PackageLimitError& error) {
    // Rethrown as an input error so that the message names the output file.
    throw PackInputError(options.output, 0, std::string("cannot be written: ") + error.what());
  }
  for (const std::string& note : packer.work.notes) Note(out, "", note);
  const std::size_t textures = packer.textures.Chosen().size();
  std::fprintf(out, "%s: wrote %s: %zu %s, %zu %s of its own\n", kProgram, options.output.c_str(), entries.size(),
               entries.size() == 1 ? "entry" : "entries", textures, textures == 1 ? "texture" : "textures");
}

}  // namespace

int PackMain(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
  if (const std::optional<std::string> information = PackInformationRequested(arguments)) {
    std::fputs(information->c_str(), out);
    return 0;
  }
  try {
    // The options are read inside the try as well, since their faults are PackUsageErrors that
    // need the handler below.
    Pack(ReadPackOptions(arguments), out);
    return 0;
  } catch (const PackUsageError& error) {
    Note(err, "", error.what());
    std::fprintf(err, "Try '%s --help' for more information.\n", kProgram);
    return 2;
  } catch (const PackInputError& error) {
    Note(err, error.line > 0 ? error.file + ":" + std::to_string(error.line) : error.file, error.what());
    return 1;
  } catch (const std::exception& error) {
    // This handler has to stay last: the two types above also derive from std::exception, and
    // caught here they would lose the file prefix or the exit code 2.
    Note(err, "", error.what());
    return 1;
  }
}

}  // namespace bldosrt
