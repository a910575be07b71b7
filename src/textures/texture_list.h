#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/miptex.h"

namespace bldosrt {

// The most items a stored list may hold (its capacity field is at most this).
inline constexpr std::size_t kMaxTextureListItems = 16380;

// The texture locations: items "name=location", sorted by byte comparison of the whole strings.
// A location starting with "\" is a file under the working directory (a texture of the package);
// any other is a Quake map whose BSP holds the texture. Not loaded at the start of a run.
// A texture of a Quake map's BSP: its header as stored there, and the position of its pixels in
// the file that holds the BSP.
struct QuakeMapTexture {
  MiptexHeader header;
  std::int64_t pixels = 0;
};

// The textures of one Quake map's BSP, read once in a run when a lookup first needs the map: the
// file that holds the BSP (an archive of ID1 or a plain file there, by host path), where the
// BSP's texture lump ends in it, and each texture by its name in lower case, the first slot of a
// name standing for it. The run never writes into ID1, so what was read stays true.
struct QuakeMapTextures {
  std::string host_path;
  std::int64_t lump_end = 0;
  std::unordered_map<std::string, QuakeMapTexture> by_name;
};

// A file of Quake's data kept open for the textures of the maps it holds, by its host path.
struct QuakeFileStream {
  std::string host_path;
  std::unique_ptr<ReadStream> stream;
};

// A texture of a package in its temporary file "\temp\tex" + number + ".tmp".
struct PackageTexture {
  std::string name;  // lower case
  std::int16_t number = 0;
};

// The location of a package texture's temporary file, as the list names it.
std::string TempTextureLocation(std::int16_t number);

// The package textures that the list holds in front of its own items: for each registration its
// name in lower case and its file's number, a few bytes each instead of an item of its own, since
// a package may define thousands. They stand in the order of their items "name=\temp\texN.tmp"
// among the list's items: by name + "=", a later registration of a name in front of the earlier.
class PackageTextures {
 public:
  // Registers the textures of one texture definition, in their order.
  void Register(const std::vector<PackageTexture>& textures);
  // The number of the latest registration of `name` (lower case), if any.
  std::optional<std::int16_t> Find(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The registrations in their order: name and number.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Entry& entry : entries_) visit(NameOf(entry), entry.number);
  }

 private:
  struct Entry {
    std::uint32_t offset = 0;  // of the name in names_
    std::uint16_t length = 0;
    std::int16_t number = 0;
  };
  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(names_).substr(entry.offset, entry.length);
  }
  // The first entry from `from` on whose key is not less than name + "=".
  std::vector<Entry>::const_iterator FirstNotBefore(std::vector<Entry>::const_iterator from,
                                                    std::string_view name) const;

  std::string names_;
  std::vector<Entry> entries_;
};

struct TextureList {
  bool loaded = false;
  // The items of BLDOSRT.TEX, and the package textures whose names hold a "=" (those go in as
  // items, one by one, where name + "=" sorts).
  std::vector<std::string> items;
  PackageTextures package_textures;
  std::int16_t growth_step = 0;  // stored with the list; read and kept
  // The Quake maps read so far by their locations. Their number is bounded by Quake's own data,
  // not by the packages.
  std::unordered_map<std::string, QuakeMapTextures> quake_maps;
  // The archives (or plain files) of those maps kept open, at most a few: Quake's maps lie in one
  // or two archives, and each open stream holds a buffer.
  std::vector<QuakeFileStream> open_quake_files;
  // The directory of the package textures' files as a DOS name and its host path, resolved once.
  std::pair<std::string, std::string> package_texture_directory;
};

// Loads TextureList from BLDOSRT.TEX in the current directory unless it is loaded already;
// "Texture list not found (file BLDOSRT.TEX)" is fatal. A list that records having been made from
// other maps than those of `quake_directory` (when given) is used, with a warning in the log.
void LoadTextureList(Console& console, TextureList& list, std::string_view quake_directory = {});

// The warning of a texture list made from other maps.
inline constexpr std::string_view kStaleTextureListWarning =
    "Warning: BLDOSRT.TEX lists other Quake maps; bl --texture-list makes it anew";

// Parses the stored image of the list (count, capacity, growth step, items, duplicates flag).
TextureList ParseTextureList(const std::vector<std::uint8_t>& stored);

// The stored image of the list: the count, a capacity of exactly the count, the growth step, the
// items (each at most 255 characters, as its length is one byte) and a duplicates flag of 0.
std::vector<std::uint8_t> StoreTextureList(const TextureList& list);

// Registers the textures of one texture definition in their order: each goes in front of any
// earlier registration of its name and of the list's own items of that name, and an item that is
// the bare name alone goes.
void RegisterPackageTextures(TextureList& list, const std::vector<PackageTexture>& textures);

// The list's items with the package textures among them, each "name=\temp\texN.tmp", in the
// order of the lookup.
std::vector<std::string> ListedItems(const TextureList& list);

// The position of the first item not less than `key` in byte order.
std::size_t LowerBound(const TextureList& list, std::string_view key);

// The location of a texture by its name, letter case ignored: the part after the "=" of the first
// item not less than name + "=" (lower case), when the part before it is the name. A package's
// texture, stored in front of any item of the same name, is the one found.
std::optional<std::string> FindTextureLocation(const TextureList& list, std::string_view name);

}  // namespace bldosrt
