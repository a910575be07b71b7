/*
 * Finds the value of a key in the CR-separated fields text by scanning it line by line from the
 * start on each call, with no state kept in between.
 */
#include "description/description_fields.h"

#include "install/names.h"

namespace bldosrt {

std::string DescriptionField(std::string_view fields, std::string_view key) {
  const std::string pattern = std::string(key) + "=";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = fields.find('\r', start);
    const std::string_view line = fields.substr(start, end == std::string_view::npos ? end : end - start);
    if (line.size() >= pattern.size() && SameText(line.substr(0, pattern.size()), pattern)) {
      return Cut(std::string(line.substr(pattern.size())), kMaxString);
    }
    if (end == std::string_view::npos) return std::string();
    start = end + 1;
    // Left in place, the LF would become the first character of the next line and keep its key
    // from matching.
    if (start < fields.size() && fields[start] == '\n') ++start;
  }
}

std::string DescriptionFlag(std::string_view fields, std::string_view key) {
  std::string value = DescriptionField(fields, key);
  return value.empty() ? std::string("No") : value;
}

}  // namespace bldosrt
