// qbsp.exe of the Windows sample: says what it would compile, after finding the map's WAD as the
// map tools do, by its "wad" key relative to the directory it runs in (beside the .map, as BL.BAT
// runs it). A WAD it cannot find fails the rebuild, as a map without textures would.
#include <string>

#include "stand_in.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "qbsp (stand-in): no map named\n");
    return 1;
  }
  const std::string map = argv[1];
  const std::string wad = WadKey(stand_in::FileText(map));
  if (!wad.empty() && !std::ifstream(wad, std::ios::binary)) {
    std::fprintf(stderr, "qbsp (stand-in): cannot find %s beside %s\n", wad.c_str(), map.c_str());
    return 1;
  }
  const std::string bsp = map.size() > 4 ? map.substr(0, map.size() - 4) + ".bsp" : map + ".bsp";
  return stand_in::Say("qbsp", "would compile " + map + " into " + bsp);
}
