/*
 * Compares, lower-cases and checks names; the working directory check looks only at the text,
 * never at the disk.
 */
#include "install/names.h"

#include "platform/dos_files.h"

namespace bldosrt {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool SameText(std::string_view a, std::string_view b) { return SameNameIgnoringCase(a, b); }

void LowerCaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string LowerCased(std::string_view text) {
  std::string lowered(text);
  LowerCaseAscii(lowered);
  return lowered;
}

bool InsideWorkDir(std::string_view name) {
  if (!name.empty() && IsSeparator(name[0])) return false;
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Components are compared whole, so "a/..b" passes and "a/../b" fails. After a trailing
  // separator start equals size(), where substr still validly gives an empty component.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace bldosrt
