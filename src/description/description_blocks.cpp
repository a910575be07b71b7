#include "description/description_blocks.h"

#include <algorithm>

namespace bldosrt {
namespace {

// A block's bytes up to its first 0 byte. The length is checked by the caller, so a bogus one
// allocates at most kMaxDescriptionBlock bytes, and only what the package holds is read.
std::string ReadBlockText(ReadStream& package, std::uint32_t length) {
  std::string text(length, '\0');
  text.resize(package.ReadSome(text.data(), text.size()));
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

// One block: its 32-bit length, then that many bytes. A length read as a negative number is
// far above the limit.
std::optional<std::string> ReadBlock(ReadStream& package, std::uint32_t& length) {
  length = package.ReadU32();
  if (length > kMaxDescriptionBlock) return std::nullopt;
  return ReadBlockText(package, length);
}

}  // namespace

std::optional<DescriptionBlocks> ReadDescriptionBlocks(ReadStream& package) {
  DescriptionBlocks blocks;
  std::string* const texts[] = {&blocks.fields, &blocks.description, &blocks.known_bugs, &blocks.comments};
  std::uint32_t length = 0;
  for (std::string* text : texts) {
    std::optional<std::string> block = ReadBlock(package, length);
    if (!block) return std::nullopt;
    *text = std::move(*block);
  }
  blocks.comments_length = length;
  return blocks;
}

}  // namespace bldosrt
