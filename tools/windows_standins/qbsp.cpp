// qbsp.exe of the Windows sample: says what it would compile, after finding the map's WAD as the
// map tools do, by its "wad" key relative to the directory it runs in (beside the .map, as BL.BAT
// runs it), and writes the BSP with a texture slot for each texture of the map's faces. A WAD it
// cannot find fails the rebuild, as id's qbsp does. Built as qbsp_warns.exe it does what the
// ericw-tools do instead: it warns and writes the BSP with those slots empty, beside an unused
// "skip" slot of -1.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stand_in.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"

namespace {

// The value of the map's "wad" key, or an empty text.
std::string WadKey(const std::string& map_text) {
  const std::string key = "\"wad\" \"";
  const std::size_t at = map_text.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  const std::size_t end = map_text.find('"', start);
  return end == std::string::npos ? "" : map_text.substr(start, end - start);
}

// The textures of the map's brush faces, each once, in the order they come: a face line holds
// three points in parentheses and then the texture's name.
std::vector<std::string> FaceTextures(const std::string& map_text) {
  std::vector<std::string> names;
  std::istringstream lines(map_text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '(') continue;
    std::size_t after_points = first;
    for (int point = 0; point < 3 && after_points != std::string::npos; ++point) {
      after_points = line.find(')', after_points);
      if (after_points != std::string::npos) ++after_points;
    }
    if (after_points == std::string::npos) continue;
    std::istringstream rest(line.substr(after_points));
    std::string name;
    if (rest >> name && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The BSP's texture lump: a record per texture, or every slot empty when the WAD was not found.
// The ericw-tools kind puts its "skip" first, -1 as those tools leave it when no WAD holds it.
bldosrt::test::Bytes TextureLump(const std::vector<std::string>& textures, bool wad_found) {
  std::vector<std::optional<bldosrt::test::Miptex>> slots;
#ifdef STANDIN_QBSP_WARNS
  slots.push_back(std::nullopt);
#endif
  for (const std::string& name : textures) {
    if (wad_found) slots.push_back(bldosrt::test::Miptex{name});
    else slots.push_back(std::nullopt);
  }
  return bldosrt::test::TextureLumpWithSlots(slots);
}

// A face for each texture of the map, naming its slot; the "skip" slot has none.
std::vector<std::int32_t> FaceSlots(const std::vector<std::string>& textures) {
  std::vector<std::int32_t> faces;
#ifdef STANDIN_QBSP_WARNS
  const std::int32_t first = 1;
#else
  const std::int32_t first = 0;
#endif
  for (std::size_t i = 0; i < textures.size(); ++i) faces.push_back(first + static_cast<std::int32_t>(i));
  return faces;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "qbsp (stand-in): no map named\n");
    return 1;
  }
  const std::string map = argv[1];
  const std::string map_text = stand_in::FileText(map);
  const std::string wad = WadKey(map_text);
  const bool wad_found = wad.empty() || std::ifstream(wad, std::ios::binary).good();
  if (!wad_found) {
#ifdef STANDIN_QBSP_WARNS
    std::printf("qbsp (stand-in): warning: cannot find %s beside %s, its textures stay empty\n", wad.c_str(),
                map.c_str());
#else
    std::fprintf(stderr, "qbsp (stand-in): cannot find %s beside %s\n", wad.c_str(), map.c_str());
    return 1;
#endif
  }
  const std::string bsp = map.size() > 4 ? map.substr(0, map.size() - 4) + ".bsp" : map + ".bsp";
  const std::vector<std::string> textures = FaceTextures(map_text);
  bldosrt::test::WriteFile(bsp, bldosrt::test::MapToolBsp(TextureLump(textures, wad_found), FaceSlots(textures)));
  return stand_in::Say("qbsp", "would compile " + map + " into " + bsp);
}
