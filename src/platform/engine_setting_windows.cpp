// Windows: BL.BAT starts the Quake directory's own QUAKE.EXE.
#include "platform/engine_setting.h"

namespace bldosrt {

bool EngineOutsideQuakeDirectory() { return false; }

}  // namespace bldosrt
