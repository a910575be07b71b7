#include "description/text_wrap.h"

#include <algorithm>

#include "install/names.h"

namespace bldosrt {
namespace {

// A line is broken once a character stands more than this far from the line start.
constexpr std::size_t kMaxLineDistance = 46;
constexpr std::string_view kIndent = "                          ";
static_assert(kIndent.size() == 26, "further lines stand under the values, behind the 26-character labels");

constexpr std::size_t kNone = std::string::npos;

// Where the next line begins after the line end at `end` (a CR and an LF after it), or kNone.
std::size_t NextLineStart(std::string_view text, std::size_t end) {
  if (end == std::string_view::npos) return kNone;
  std::size_t next = end + 1;
  if (next < text.size() && text[next] == '\n') ++next;
  return next;
}

void WriteLinePart(OutStream& file, std::string_view text, std::size_t start, std::size_t end) {
  const std::size_t length = end == std::string_view::npos ? text.size() - start : end - start;
  file.WriteLine(text.substr(start, std::min(length, kMaxString)));
}

}  // namespace

void WrapText(std::string& text) {
  std::size_t line_start = 0;
  std::size_t blank = kNone;
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (text[p] == '\r') {
      if (p + 1 < text.size() && text[p + 1] == '\n') ++p;
      line_start = p + 1;
      blank = kNone;
      continue;
    }
    // The blank is remembered before the test, so a blank that is the 48th character breaks
    // the line right there, after 47 characters.
    if (text[p] == ' ') blank = p;
    if (p - line_start > kMaxLineDistance && blank != kNone) {
      text[blank] = '\r';
      line_start = blank + 1;
      blank = kNone;
    }
  }
}

void WriteWrappedLines(std::string_view text, OutStream& file) {
  std::size_t end = text.find('\r');
  WriteLinePart(file, text, 0, end);
  for (std::size_t start = NextLineStart(text, end); start != kNone && start < text.size();
       start = NextLineStart(text, end)) {
    end = text.find('\r', start);
    file.Write(kIndent);
    WriteLinePart(file, text, start, end);
  }
}

void WrapAndWrite(std::string& text, OutStream& file) {
  WrapText(text);
  WriteWrappedLines(text, file);
}

}  // namespace bldosrt
