/*
 * Decides which textures the package must carry itself and packs them into definition entries. A
 * request is first checked against the names already available, then the WADs are searched in the
 * caller's order, and what is taken is recorded both by name and in order. Names are looked up in
 * lower case, so the sets must hold them that way.
 */
#include "pack/texture_choice.h"

#include <span>

#include "install/names.h"
#include "textures/animation_frames.h"
#include "textures/texture_list_maker.h"

namespace bldosrt {

std::set<std::string> QuakeTextureNames(const std::string& quake_directory) {
  std::set<std::string> names;
  for (const std::string& item : MakeTextureList(quake_directory).list.items) {
    // An item's name ends at its "="; an item without one is taken whole.
    names.insert(item.substr(0, item.find('=')));
  }
  return names;
}

const WadTextures& WadCache::Get(const std::string& host_path) {
  // The first request creates an empty slot; if reading throws, the slot stays empty and the next
  // request reads again. The returned reference stays valid as long as the cache.
  std::unique_ptr<WadTextures>& wad = wads_[host_path];
  if (!wad) wad = std::make_unique<WadTextures>(ReadWadTextures(host_path));
  return *wad;
}

bool TextureChoice::InQuake(const std::string& name) const { return quake_ && quake_->contains(LowerCased(name)); }

bool TextureChoice::Held(const std::string& name) const {
  return InQuake(name) || chosen_names_.contains(LowerCased(name));
}

bool TextureChoice::HeldForMaps(const std::string& name) const {
  return Held(name) || linked_.contains(LowerCased(name));
}

bool TextureChoice::ChooseForMap(const std::string& name, const std::vector<const WadTextures*>& wads) {
  // A linked texture is not recorded as chosen, so a later Choose for a BSP can still take it.
  return HeldForMaps(name) || Choose(name, wads);
}

const WadTextures* TextureChoice::Finder(const std::string& name, const std::vector<const WadTextures*>& wads) {
  for (const WadTextures* wad : wads) {
    if (wad->by_name.contains(LowerCased(name))) return wad;
  }
  return nullptr;
}

bool TextureChoice::Choose(const std::string& name, const std::vector<const WadTextures*>& wads) {
  if (Held(name)) return true;
  const WadTextures* wad = Finder(name, wads);
  if (wad == nullptr) return false;
  const std::string key = LowerCased(name);
  Take(key, wad->by_name.at(key));
  if (IsAnimatedName(key)) {
    // The engine plays the frames it finds beside the first, so the family travels together.
    for (const std::string& frame : FrameFamily(key)) {
      const auto found = wad->by_name.find(frame);
      // Held also covers the texture just taken, so no frame enters the list twice.
      if (found != wad->by_name.end() && !Held(frame)) Take(frame, found->second);
    }
  }
  return true;
}

// The name must already be in lower case, or Held would miss it later.
void TextureChoice::Take(const std::string& name, const TextureRecord& texture) {
  chosen_names_.insert(name);
  chosen_.push_back(texture);
}

std::vector<PackageItem> TextureDefinitionItems(const std::vector<TextureRecord>& textures) {
  std::vector<PackageItem> items;
  for (std::size_t first = 0; first < textures.size(); first += kTexturesPerDefinition) {
    // The last entry takes the remainder: 150 textures give "textures" and "textures2" with 64
    // each and "textures3" with 22. An empty list gives no entries.
    const std::size_t count = std::min(kTexturesPerDefinition, textures.size() - first);
    const std::size_t number = items.size() + 1;
    items.push_back(PackageItem{number == 1 ? "textures" : "textures" + std::to_string(number), EntryType::kTextureDef,
                                WriteTextureLump(std::span(textures).subspan(first, count))});
  }
  return items;
}

}  // namespace bldosrt
