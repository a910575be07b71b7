#pragma once

#include <string>
#include <string_view>

namespace bldosrt {

struct DescriptionSource {
  std::string fields, description, known_bugs, comments;  // the four blocks' texts
};

DescriptionSource ReadDescriptionSource(std::string_view text, const std::string& file_name);

}  // namespace bldosrt
