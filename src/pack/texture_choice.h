#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "package_file/package_writer.h"
#include "pack/wad_textures.h"

namespace bldosrt {

// The textures that a player's Quake holds, by their names in lower case: what the maps of its
// ID1 hold (its PAK archives by number, then its plain maps), as the texture list is made.
std::set<std::string> QuakeTextureNames(const std::string& quake_directory);

// Reads each WAD once, by its host path.
class WadCache {
 public:
  // The WAD's textures; a WAD that cannot be read or is not WAD2 is a PackInputError.
  const WadTextures& Get(const std::string& host_path);

 private:
  std::map<std::string, std::unique_ptr<WadTextures>> wads_;
};

// The package's own textures: those that Quake does not hold, taken from WADs with the rest of
// their animation family, in the order they are first asked for.
class TextureChoice {
 public:
  // `linked`: the textures of the linked packages, which serve the maps (the WAD of the used
  // textures is made after every package) but not a BSP, which is rebuilt where its entry stands.
  explicit TextureChoice(std::optional<std::set<std::string>> quake, std::set<std::string> linked = {})
      : quake_(std::move(quake)), linked_(std::move(linked)) {}

  // True when the player's Quake holds the texture (never without a Quake directory).
  bool InQuake(const std::string& name) const;
  // True when the texture needs nothing from the package: Quake holds it, or it is chosen.
  bool Held(const std::string& name) const;
  // True when a map's texture needs nothing from the package: held, or a linked package's.
  bool HeldForMaps(const std::string& name) const;
  // The first of the WADs that holds the texture, if any.
  static const WadTextures* Finder(const std::string& name, const std::vector<const WadTextures*>& wads);
  // Takes the texture from the first WAD that holds it, with the further frames of its animation
  // family present in that same WAD that Quake does not hold; false when no WAD holds it. A
  // texture that Quake holds or that is chosen already is not taken again.
  bool Choose(const std::string& name, const std::vector<const WadTextures*>& wads);
  // The same for a map's texture, which a linked package's may serve as well.
  bool ChooseForMap(const std::string& name, const std::vector<const WadTextures*>& wads);

  const std::vector<TextureRecord>& Chosen() const { return chosen_; }

 private:
  void Take(const std::string& name, const TextureRecord& texture);

  std::optional<std::set<std::string>> quake_;
  std::set<std::string> linked_;
  std::set<std::string> chosen_names_;
  std::vector<TextureRecord> chosen_;
};

// The most textures one texture definition holds.
inline constexpr std::size_t kTexturesPerDefinition = 64;

// The texture-definition entries of the chosen textures: "textures", "textures2", ..., each of at
// most 64 textures in the layout of a texture lump.
std::vector<PackageItem> TextureDefinitionItems(const std::vector<TextureRecord>& textures);

}  // namespace bldosrt
