#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/patch_record.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// Ends a compilation: the work files are deleted, the output is not written, and the message is
// shown as a fatal error.
struct CompileFailure {
  std::string message;
};

// A numbered compile error: "Sorry, a compile error occured (#" + number + ")". Never returns.
[[noreturn]] void CompileError(int number);

// Compiles the patches onto the progs.dat read from `progs_source` (positioned at its first
// byte) and writes the new progs.dat at `output_path`; key bindings that the patches ask for go
// to `binding_list`, with impulse numbers from `first_impulse` on. The compiler may append one
// patch of its own to the list. A compile error ends the run through FatalError.
void CompilePatches(Console& console, PatchList& patches, ReadStream& progs_source, const std::string& output_path,
                    std::vector<std::string>& binding_list, std::int16_t first_impulse);

}  // namespace bldosrt
