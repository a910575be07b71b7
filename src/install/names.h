#pragma once

#include <string>
#include <string_view>

namespace bldosrt {

// True when the two texts are equal ignoring the letter case of A-Z.
bool SameText(std::string_view a, std::string_view b);

// Turns the letters A-Z into a-z in place; all other characters stay.
void LowerCaseAscii(std::string& text);
std::string LowerCased(std::string_view text);

// True when a name taken from a package stays inside the working directory: false when it begins
// with "/" or "\", holds a ":", or has a component "..".
bool InsideWorkDir(std::string_view name);

// Cuts a text to the length limit of the variable it goes into.
inline std::string Cut(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}
inline constexpr std::size_t kMaxString = 255;

}  // namespace bldosrt
