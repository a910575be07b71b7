#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/streams.h"

namespace bldosrt {

// The longest DescriptionBlock a description entry may hold.
inline constexpr std::uint32_t kMaxDescriptionBlock = 65520;

// The four DescriptionBlocks of a description entry, each as its text: a 0 byte inside a block
// ends its text.
struct DescriptionBlocks {
  std::string fields;       // block 1: key=value lines separated by CR (LF optional after it)
  std::string description;  // block 2: rich text
  std::string known_bugs;   // block 3: plain text
  std::string comments;     // block 4: plain text
  std::uint32_t comments_length = 0;  // block 4's length as stored: comments are written above 2
};

// Reads the four blocks from the package at its current position. Empty when a block is longer
// than kMaxDescriptionBlock. A block cut short by the end of the package holds what is there.
std::optional<DescriptionBlocks> ReadDescriptionBlocks(ReadStream& package);

}  // namespace bldosrt
