#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// A level description text read back into the texts of a description entry's four blocks, such
// that the run-time writes the same text from them: the field lines under the keys it looks up,
// the description as rich text that its stripping gives back unchanged, the known bugs, and the
// comments (a Comments line of fewer than three characters is filled up with 0 bytes, which end
// its text, since the run-time shows only comments of more than two bytes).
struct DescriptionSource {
  std::string fields, description, known_bugs, comments;  // the four blocks' texts
  std::vector<std::string> unknown_labels;  // labelled lines the run-time has no place for, left out
};

// Reads a text in the customary layout of Quake level descriptions: labelled lines such as
// "Title : ..." (the name before the colon, letter case ignored), the description, known bugs
// and comments with their further lines indented under them, rules of "=" and "* Heading *"
// lines. Throws PackInputError (file, line) for what the run-time could not give back: a
// backslash or a "{" with a "}" after it in the description, a 0 byte, a text over 65,520 bytes,
// a label given twice for a text.
DescriptionSource ReadDescriptionSource(std::string_view text, const std::string& file_name);

}  // namespace bldosrt
