#include "install/host_input.h"

#include "platform/host_text.h"

namespace bldosrt {

std::string DosTextOrFatal(Console& console, std::string_view host_text) {
  DosText dos = HostTextToDos(host_text);
  if (dos.outside) {
    FatalError(console, "Character " + CharacterCode(*dos.outside) + " is not in code page 437 : " + dos.text);
  }
  return std::move(dos.text);
}

}  // namespace bldosrt
