#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace bldosrt {

// The four texts of a description entry's blocks, in the order they are stored.
struct DescriptionBlockTexts {
  std::string_view fields;       // key=value lines separated by CR LF
  std::string_view description;  // rich text
  std::string_view known_bugs;
  std::string_view comments;
};

// A description entry's data, the mirror of ReadDescriptionBlocks: each block its 32-bit length,
// then its text. Throws std::length_error when a text is longer than kMaxDescriptionBlock.
std::vector<std::uint8_t> WriteDescriptionData(const DescriptionBlockTexts& texts);

}  // namespace bldosrt
