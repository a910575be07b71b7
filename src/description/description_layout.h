#pragma once

#include <cstddef>
#include <string_view>

namespace bldosrt {

// The layout of the level description file, shared by its writer and by bldosrt-pack, which
// reads such a file back into a description entry.

// The line above and below the head of the file.
inline constexpr std::string_view kDescriptionRule = "================================================================";
static_assert(kDescriptionRule.size() == 64);

// Every label is 26 characters: the name, blanks, a colon and a blank. Further lines of a
// wrapped text stand under the values, behind as many blanks.
inline constexpr std::size_t kDescriptionLabelWidth = 26;

// A field line's label and the key of the fields block whose value it shows.
struct LabelledKey {
  std::string_view label;
  std::string_view key;
};

// The fields above the description, each value DescriptionField of its key.
inline constexpr LabelledKey kHeadFields[] = {
    {"Title                   : ", "Title"},
    {"Filename                : ", "FileName"},
    {"Author                  : ", "Author"},
    {"Email Address           : ", "Email"},
};

// The play information: each value is DescriptionFlag of its key.
inline constexpr LabelledKey kPlayInformation[] = {
    {"Single Player           : ", "SP"},    {"Cooperative             : ", "C"},
    {"Deathmatch              : ", "D"},     {"Difficulty Settings     : ", "DS"},
    {"New Sounds              : ", "Snd"},   {"New Graphics            : ", "Gfx"},
    {"New Music               : ", "Mus"},   {"Demos Replaced          : ", "Demos"},
    {"QuakeC Patches          : ", "QC"},
};

// The construction fields before the known bugs, and the one after them.
inline constexpr LabelledKey kConstructionFields[] = {
    {"Base                    : ", "Base"},
    {"Editor(s) used          : ", "Editors"},
};
inline constexpr LabelledKey kBuildTime = {"Build Time              : ", "BuildTime"};

// The labels of the three wrapped texts: the description (block 2), the known bugs (block 3) and
// the comments (block 4).
inline constexpr std::string_view kDescriptionLabel = "Description             : ";
inline constexpr std::string_view kKnownBugsLabel = "Known Bugs              : ";
inline constexpr std::string_view kCommentsLabel = "Comments                : ";

inline constexpr std::string_view kPlayInformationHeading = "* Play Information *";
inline constexpr std::string_view kConstructionHeading = "* Construction *";

// The comments are written only when their block is longer than this.
inline constexpr std::size_t kShortestShownComments = 2;

}  // namespace bldosrt
