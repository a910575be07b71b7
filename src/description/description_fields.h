#pragma once

#include <string>
#include <string_view>

namespace bldosrt {

// The value of the first line of the fields block that begins with the key followed by "="
// (letter case ignored): the rest of that line, at most 255 characters; empty when no line
// matches. Lines end at a CR, which an LF may follow.
std::string DescriptionField(std::string_view fields, std::string_view key);

// DescriptionField, or "No" when that is empty.
std::string DescriptionFlag(std::string_view fields, std::string_view key);

}  // namespace bldosrt
