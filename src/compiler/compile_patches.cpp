#include "compiler/compile_patches.h"

#include "platform/io_error.h"

namespace bldosrt {

void CompilePatches(Console&, PatchList&, ReadStream& progs_source, const std::string& output_path,
                    std::vector<std::string>&, std::int16_t) {
  // Until the patch compiler lands, Quake's program is written unchanged, so the level still runs.
  WriteStream output;
  if (!output.Create(output_path)) ThrowIoError("creating " + output_path);
  CopyBytes(progs_source, output, progs_source.Size() - progs_source.Position());
  if (!output.Close()) ThrowIoError("writing " + output_path);
}

}  // namespace bldosrt
