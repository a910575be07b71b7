/*
 * Splits a block into names in one pass, buffering one line at a time.
 */
#include "textures/texture_name_block.h"

namespace bldosrt {

std::vector<std::string> SplitTextureNameBlock(std::string_view block) {
  std::vector<std::string> names;
  std::string line;
  for (const char c : block) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) names.push_back(std::move(line));
      // A moved-from string's content is unspecified, so the next line needs this.
      line.clear();
    } else if (line.size() < kMaxTextureNameLength) {
      line += c;
    }
  }
  if (!line.empty()) names.push_back(std::move(line));
  return names;
}

}  // namespace bldosrt
