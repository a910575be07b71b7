#include "pack/description_source.h"

#include "pack/pack_error.h"

namespace bldosrt {

DescriptionSource ReadDescriptionSource(std::string_view, const std::string& file_name) {
  throw PackInputError(file_name, 0, "not yet");
}

}  // namespace bldosrt
