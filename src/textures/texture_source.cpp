#include "textures/texture_source.h"

#include <optional>
#include <string>

#include "install/names.h"
#include "install/quake_files.h"
#include "platform/char_arrays.h"
#include "platform/dos_files.h"
#include "platform/host_file.h"
#include "textures/texture_lump.h"

namespace bldosrt {
namespace {

// The files of Quake's data that stay open through the run.
constexpr std::size_t kOpenQuakeFiles = 4;

// A file name that stands on the host as it is written: ASCII letters, digits and ".", "_", "-".
bool PlainHostName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return name != "." && name != "..";
}

// Opens a package texture's file. The lookup of a name takes the entry of exactly that name
// first, so a file of the directory that holds the temporary textures is tried by that name
// under the directory's host path, resolved once in the run; only a name not found so goes
// through the lookup ignoring case, as every name did.
bool OpenPackageFile(TextureList& list, const std::string& dos_name, ReadStream& stream) {
  const std::size_t separator = dos_name.find_last_of('\\');
  const std::string_view file = std::string_view(dos_name).substr(separator + 1);
  if (separator != std::string::npos && PlainHostName(file)) {
    const std::string directory = dos_name.substr(0, separator);
    if (list.package_texture_directory.first != directory) {
      list.package_texture_directory = {directory, HostPath(directory)};
    }
    if (stream.OpenHostPath(JoinHostPath(list.package_texture_directory.second, std::string(file)))) return true;
  }
  return stream.Open(dos_name);
}

bool OpenPackageTexture(TextureList& list, std::string_view quake_directory, std::string_view location,
                        TextureSource& source) {
  auto stream = std::make_unique<ReadStream>();
  if (!OpenPackageFile(list, std::string(quake_directory) + "\\BrlkExec" + std::string(location), *stream)) {
    return false;
  }
  source.header = ReadMiptexHeader(*stream);
  source.end = stream->Size();
  source.stream = stream.get();
  source.owned = std::move(stream);
  return true;
}

// Finds a Quake map's BSP and reads where each texture of its texture lump lies; a BSP of another
// version than 28 or 29 holds none. A missing BSP ends the run.
QuakeMapTextures ReadMapTextures(Console& console, std::string_view quake_directory, std::string_view location) {
  const std::string bsp_name = "maps/" + std::string(location) + ".bsp";
  const std::optional<QuakeFileLocation> where = LocateQuakeFile(quake_directory, bsp_name);
  if (!where) FatalError(console, "Quake file not found : " + bsp_name);
  QuakeMapTextures map;
  map.host_path = where->host_path;
  ReadStream stream;
  if (!stream.OpenHostPath(where->host_path)) return map;
  stream.Seek(where->offset);
  const std::optional<TextureLump> lump = ReadTextureLump(stream);
  if (!lump) return map;
  // The map's texture lump is what the run copies from; it counts as input once.
  console.output_budget.CountQuakeFile(bsp_name, lump->end - lump->start);
  map.lump_end = lump->end;
  for (const std::int32_t slot : lump->slots) {
    const std::optional<MiptexHeader> header = ReadSlotHeader(stream, *lump, slot);
    if (!header) continue;
    map.by_name.try_emplace(LowerCased(CharsToString(header->name)), QuakeMapTexture{*header, stream.Position()});
  }
  return map;
}

QuakeMapTextures& MapTextures(Console& console, TextureList& list, std::string_view quake_directory,
                                    std::string_view location) {
  const std::string key(location);
  if (const auto known = list.quake_maps.find(key); known != list.quake_maps.end()) return known->second;
  return list.quake_maps.emplace(key, ReadMapTextures(console, quake_directory, location)).first->second;
}

// The stream kept open on a file of Quake's data, opened now while there is room for it; none
// when there is no room or it cannot be opened.
ReadStream* KeptQuakeFile(TextureList& list, const std::string& host_path) {
  for (QuakeFileStream& file : list.open_quake_files) {
    if (file.host_path == host_path && !file.stream->Failed()) return file.stream.get();
  }
  if (list.open_quake_files.size() >= kOpenQuakeFiles) return nullptr;
  auto stream = std::make_unique<ReadStream>();
  if (!stream->OpenHostPath(host_path)) return nullptr;
  list.open_quake_files.push_back(QuakeFileStream{host_path, std::move(stream)});
  return list.open_quake_files.back().stream.get();
}

bool OpenMapTexture(Console& console, TextureList& list, std::string_view quake_directory, std::string_view location,
                    std::string_view name, TextureSource& source) {
  std::string_view search = name;
  if (!search.empty() && search.back() == '*') search.remove_suffix(1);
  QuakeMapTextures& map = MapTextures(console, list, quake_directory, location);
  const auto found = map.by_name.find(LowerCased(search));
  if (found == map.by_name.end()) return false;
  source.stream = KeptQuakeFile(list, map.host_path);
  if (!source.stream) {
    source.owned = std::make_unique<ReadStream>();
    if (!source.owned->OpenHostPath(map.host_path)) return false;
    source.stream = source.owned.get();
  }
  source.stream->Seek(found->second.pixels);
  source.header = found->second.header;
  StringToChars(name, source.header.name);
  source.end = map.lump_end;
  return true;
}

}  // namespace

bool OpenTextureSource(Console& console, TextureList& list, std::string_view quake_directory,
                       std::string_view location, std::string_view name, TextureSource& source) {
  if (!location.empty() && location.front() == '\\') return OpenPackageTexture(list, quake_directory, location, source);
  return OpenMapTexture(console, list, quake_directory, location, name, source);
}

}  // namespace bldosrt
