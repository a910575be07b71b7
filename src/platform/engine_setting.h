#pragma once

namespace bldosrt {

// Whether the driver starts an engine of the player's choice instead of the Quake directory's
// own: on POSIX systems bl starts the one that QUAKE_ENGINE names; BL.BAT always starts the Quake
// directory's QUAKE.EXE.
bool EngineOutsideQuakeDirectory();

}  // namespace bldosrt
