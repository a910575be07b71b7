#include "textures/texture_list_maker.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "install/names.h"
#include "install/quake_files.h"
#include "platform/char_arrays.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/streams.h"
#include "textures/texture_lump.h"

namespace bldosrt {
namespace {

constexpr std::string_view kMapsPrefix = "maps/";
constexpr std::string_view kBspExtension = ".bsp";
// Room for a package's own textures is added this many items at a time.
constexpr std::int16_t kGrowthStep = 64;

bool EndsWithBsp(std::string_view name) {
  return name.size() > kBspExtension.size() && SameText(name.substr(name.size() - kBspExtension.size()), kBspExtension);
}

// The map name of an archive entry "maps/NAME.bsp"; empty for any other entry. A name in a
// subdirectory of maps/ is no Quake map name.
std::string ArchiveMapName(std::string_view entry) {
  if (entry.size() <= kMapsPrefix.size() || !SameText(entry.substr(0, kMapsPrefix.size()), kMapsPrefix)) return {};
  const std::string_view file = entry.substr(kMapsPrefix.size());
  if (file.find_first_of("/\\") != std::string_view::npos || !EndsWithBsp(file)) return {};
  return LowerCased(file.substr(0, file.size() - kBspExtension.size()));
}

// The map name of a plain file in id1/maps; empty when the lookup could not open it by that name.
std::string PlainMapName(const DirectoryEntry& entry) {
  if (entry.kind == EntryKind::kDirectory || entry.name.find('\\') != std::string::npos) return {};
  if (!EndsWithBsp(entry.name)) return {};
  return LowerCased(std::string_view(entry.name).substr(0, entry.name.size() - kBspExtension.size()));
}

// An item must fit its one length byte, and the lookup splits it at its first "=": a name holding
// one would hand the rest of the name to the lookup as the map.
bool ListableName(std::string_view name, std::string_view map) {
  return !name.empty() && name.find('=') == std::string_view::npos && name.size() + 1 + map.size() <= kMaxString;
}

}  // namespace

std::vector<std::string> QuakeMapNames(std::string_view quake_directory) {
  std::vector<std::string> maps;
  std::set<std::string> seen;
  const auto add = [&](std::string name) {
    if (!name.empty() && seen.insert(name).second) maps.push_back(std::move(name));
  };
  for (const std::string& archive : QuakeArchives(quake_directory)) {
    for (const std::string& entry : PakFileNames(archive)) add(ArchiveMapName(entry));
  }
  for (const DirectoryEntry& entry : ListDirectory(std::string(quake_directory) + "\\ID1\\MAPS", "*.BSP")) {
    add(PlainMapName(entry));
  }
  return maps;
}

std::vector<std::string> MapTextureNames(ReadStream& bsp) {
  std::vector<std::string> names;
  const std::optional<TextureLump> lump = ReadTextureLump(bsp);
  if (!lump) return names;
  for (const std::int32_t slot : lump->slots) {
    if (const std::optional<MiptexHeader> header = ReadSlotHeader(bsp, *lump, slot)) {
      names.push_back(CharsToString(header->name));
    }
  }
  return names;
}

QuakeTextureList MakeTextureList(std::string_view quake_directory) {
  QuakeTextureList made;
  std::unordered_map<std::string, std::string> first_map;  // texture name -> map
  for (const std::string& map : QuakeMapNames(quake_directory)) {
    std::unique_ptr<ReadStream> bsp = OpenQuakeFile(quake_directory, std::string(kMapsPrefix) + map + ".bsp");
    if (!bsp) continue;
    const std::vector<std::string> names = MapTextureNames(*bsp);
    if (names.empty()) continue;
    ++made.map_count;
    for (const std::string& name : names) {
      std::string key = LowerCased(name);
      if (ListableName(key, map)) first_map.try_emplace(std::move(key), map);
    }
  }
  made.texture_count = first_map.size();
  std::vector<std::string>& items = made.list.items;
  for (const auto& [name, map] : first_map) items.push_back(name + "=" + map);
  // The lookup searches the whole items in byte order, which is not the order of the names alone
  // ("a+=..." sorts before "a=...").
  std::sort(items.begin(), items.end());
  if (items.size() > kMaxTextureListItems) items.resize(kMaxTextureListItems);
  made.list.growth_step = kGrowthStep;
  made.list.loaded = true;
  return made;
}

void WriteTextureListFile(const TextureList& list, std::string_view dos_name,
                          const std::optional<TextureListOrigin>& origin) {
  const std::string target(dos_name);
  std::vector<std::uint8_t> stored = StoreTextureList(list);
  if (origin) {
    const std::vector<std::uint8_t> record = StoreOrigin(*origin);
    stored.insert(stored.end(), record.begin(), record.end());
  }
  // The new list takes the old one's place in one step: a reader sees the old list or the new one.
  WriteStream output;
  if (!output.CreateWhole(target)) ThrowIoError("creating the temporary file of " + target);
  output.Write(stored.data(), stored.size());
  if (!output.Close()) ThrowIoError("writing " + target);
}

}  // namespace bldosrt
