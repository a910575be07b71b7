/*
 * Builds the input error: the message goes to runtime_error, file and line stay beside it.
 */
#include "pack/pack_error.h"

#include <utility>

namespace bldosrt {

PackInputError::PackInputError(std::string file_name, int line_number, const std::string& what)
    : std::runtime_error(what), file(std::move(file_name)), line(line_number) {}

}  // namespace bldosrt
