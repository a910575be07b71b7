#pragma once

#include <cstdint>
#include <optional>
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

// The first compile error of patches on a base program, for a caller that checks patches before
// they reach a run: the message CompileError gives, and where the compiler stood when it stopped,
// the patch (an index into the list; none before the first token and after the last) and the
// read position in its text.
struct PatchCompileFault {
  std::string message;
  std::optional<std::size_t> patch;
  std::size_t read_position = 0;
};

// CompilePatches without the fatal error: a compile error is given back instead. Errors of the
// base program itself still end the run through FatalError.
std::optional<PatchCompileFault> TryCompilePatches(Console& console, PatchList& patches, ReadStream& progs_source,
                                                   const std::string& output_path,
                                                   std::vector<std::string>& binding_list, std::int16_t first_impulse);

}  // namespace bldosrt
