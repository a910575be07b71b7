// POSIX: bl takes the engine from QUAKE_ENGINE when it is set.
#include <cstdlib>

#include "platform/engine_setting.h"

namespace bldosrt {

bool EngineOutsideQuakeDirectory() {
  const char* engine = std::getenv("QUAKE_ENGINE");
  return engine != nullptr && *engine != '\0';
}

}  // namespace bldosrt
