#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/patch_record.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// Compiles the patches onto the progs.dat read from `progs_source` and writes the new progs.dat
// at `output_path`; key bindings that the patches ask for go to `binding_list`. Impulses that the
// patches bind start at `first_impulse`.
void CompilePatches(Console& console, PatchList& patches, ReadStream& progs_source, const std::string& output_path,
                    std::vector<std::string>& binding_list, std::int16_t first_impulse);

}  // namespace bldosrt
