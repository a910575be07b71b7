#pragma once

#include <string>
#include <vector>

#include "screen/message_log.h"

namespace bldosrt::test {

// The texts of the log's lines, without their attribute characters, one per line.
inline std::string LogText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line.substr(1) + "\n";
  return text;
}
inline std::string LogText(const Console& console) { return LogText(console.log.lines); }

}  // namespace bldosrt::test
