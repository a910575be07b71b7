#include "description/rich_text.h"

#include <vector>

#include "install/names.h"

namespace bldosrt {
namespace {

constexpr std::size_t kNoMatch = std::string::npos;

// A leading "{" goes, and the text ends at its last "}", which goes too.
void RemoveOuterBraces(std::string& text) {
  if (text.empty() || text.front() != '{') return;
  text.erase(0, 1);
  const std::size_t last = text.rfind('}');
  if (last != std::string::npos) text.resize(last);
}

// For each "{", the position of the "}" that closes it counting nested braces, or kNoMatch.
// The scan only ever removes text in front of where it stands, so the braces ahead of it are
// those of the text as it came; matching them all at once keeps the scan linear.
std::vector<std::size_t> MatchBraces(const std::string& text) {
  std::vector<std::size_t> closing(text.size(), kNoMatch);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      open.push_back(i);
    } else if (text[i] == '}' && !open.empty()) {
      closing[open.back()] = i;
      open.pop_back();
    }
  }
  return closing;
}

// Editors end the lines of rich text right after a control word ("\par" CR LF), so a line end
// ends a control word too, besides a blank, a backslash and a "{".
bool EndsControlWord(char c) { return c == ' ' || c == '\\' || c == '{' || c == '\r' || c == '\n'; }

// The control word at `start` (a backslash): "\par" appends CR LF, any other appends nothing.
// Returns where the scan goes on, past one blank that follows the word.
std::size_t TakeControlWord(const std::string& text, std::size_t start, std::string& out) {
  std::size_t end = start + 1;
  while (end < text.size() && !EndsControlWord(text[end])) ++end;
  if (SameText(std::string_view(text).substr(start, end - start), "\\par")) out += "\r\n";
  if (end < text.size() && text[end] == ' ') ++end;
  return end;
}

// A line break of the source at `start` (CR, CR LF or LF): where the scan goes on after it.
std::size_t SkipLineBreak(const std::string& text, std::size_t start) {
  if (text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n') return start + 2;
  return start + 1;
}

}  // namespace

void StripRichText(std::string& text) {
  RemoveOuterBraces(text);
  const std::vector<std::size_t> closing = MatchBraces(text);
  std::string plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Line breaks of the source carry no meaning.
      i = SkipLineBreak(text, i);
    } else if (c == '{' && closing[i] != kNoMatch) {
      i = closing[i] + 1;
    } else if (c == '\\') {
      i = TakeControlWord(text, i, plain);
    } else {
      plain += c;
      ++i;
    }
  }
  text = std::move(plain);
}

}  // namespace bldosrt
