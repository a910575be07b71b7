#pragma once

#include <string>
#include <string_view>

#include "platform/streams.h"

namespace bldosrt {

// Breaks each paragraph (ended by CR, optionally followed by LF) into lines of at most 47
// characters, in place, by turning blanks into CR; a word longer than that is not split, its
// line ends at the first blank after it.
void WrapText(std::string& text);

// Writes the lines of a text (separated by CR, optionally followed by LF) as the value of a
// label already written: the first line after the label, every further line under it behind 26
// blanks. Each line's text is cut to 255 characters. An empty text gives one empty line.
void WriteWrappedLines(std::string_view text, OutStream& file);

// WrapText, then WriteWrappedLines.
void WrapAndWrite(std::string& text, OutStream& file);

}  // namespace bldosrt
