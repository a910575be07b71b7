#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/package_builder.h"

namespace bldosrt::test {

// The texts of a description entry's four blocks.
struct DescriptionTexts {
  std::string fields;       // key=value lines, separated by CR LF
  std::string description;  // rich text
  std::string known_bugs;
  std::string comments;
};

// One DescriptionBlock: a 32-bit length, then the text. A declared length other than the text's
// makes a broken block (a length passing the end of the package, or a huge one).
Bytes DescriptionBlock(std::string_view text, std::optional<std::uint32_t> declared_length = std::nullopt);

// A description entry's data: the four blocks one after the other, as WriteDescriptionData writes them.
Bytes DescriptionData(const DescriptionTexts& texts);

// A rich text as the level editor stores it: the header, a font table, and the lines given,
// each ended by "\par" and a line end.
std::string EditorRichText(std::string_view first_line, std::string_view second_line);

}  // namespace bldosrt::test
