#include "screen/key_bindings.h"

#include "platform/io_error.h"
#include "platform/streams.h"

namespace bldosrt {

void EditKeyBindings(Console&, std::vector<std::string>& binding_list, const std::string& cfg_path) {
  // Until the key-binding editor lands: the plain console lines are written as they stand.
  WriteStream output;
  if (!output.Create(cfg_path)) ThrowIoError("creating " + cfg_path);
  for (const std::string& line : binding_list) {
    if (line.empty() || static_cast<unsigned char>(line[0]) != 255) output.WriteLine(line);
  }
  if (!output.Close()) ThrowIoError("writing " + cfg_path);
  binding_list.clear();
}

}  // namespace bldosrt
