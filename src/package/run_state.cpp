/*
 * Grows the run's exit-line tail in call order, adding no separator.
 */
#include "package/run_state.h"

namespace bldosrt {

void AppendExitArguments(RunContext& run, std::string_view part) {
  run.ExitArguments += part;
}

}  // namespace bldosrt
