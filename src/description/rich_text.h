#pragma once

#include <string>

namespace bldosrt {

// Turns the description's rich text into plain text, in place: the outer braces go, groups in
// braces go whole (a "{" without its match stays), line breaks of the source go, control words
// go, except "\par" (any letter case), which becomes CR LF; one blank after a control word goes
// with it. A backslash escapes nothing: "\\" is a control word followed by another.
void StripRichText(std::string& text);

}  // namespace bldosrt
