#include "install/host_input.h"

#include "platform/dos_files.h"
#include "platform/host_text.h"

namespace bldosrt {

std::string DosTextOrFatal(Console& console, std::string_view host_text) {
  DosText dos = HostTextToDos(host_text);
  if (dos.outside) {
    FatalError(console, "Character " + CharacterCode(*dos.outside) + " is not in code page 437 : " + dos.text);
  }
  return std::move(dos.text);
}

std::string HostDirectoryName(std::string_view host_directory) {
  if (host_directory.size() > 1 && host_directory.back() == '/') host_directory.remove_suffix(1);
  const DosText dos = HostTextToDos(host_directory);
  const std::string as_given = HostDirectoryAsDos(host_directory);
  if (dos.outside) return as_given;
  // A DOS copy of BL.BAT holds code page 437 bytes; a Linux directory whose name is no UTF-8
  // (Latin-1, say) is found by its own bytes first.
  if (as_given != dos.text && IsDirectory(as_given)) return as_given;
  return std::move(dos.text);
}

}  // namespace bldosrt
