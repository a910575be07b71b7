#include "package/run_state.h"

#include "install/names.h"

namespace bldosrt {

void AppendExitArguments(RunContext& run, std::string_view part) {
  run.ExitArguments = Cut(run.ExitArguments + std::string(part), kMaxString);
}

}  // namespace bldosrt
