/*
 * Follows the links between packages and gathers the names of the textures they define. A pending
 * list, seeded with the caller's links, drives the walk: ReadLinkedPackage opens each name taken
 * from it, adds texture names to one shared set and pushes the package's own links back onto the
 * same list.
 */
#include "pack/linked_textures.h"

#include "install/names.h"
#include "package/entry_extraction.h"
#include "package_file/package_reader.h"
#include "pack/input_file.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "textures/miptex.h"

namespace bldosrt {
namespace {

// The texture names of one package's definitions, and the names of the packages it links.
void ReadLinkedPackage(Console& console, const std::string& path, std::set<std::string>& textures,
                       std::vector<std::string>& links) {
  ReadStream stream;
  std::vector<PackageEntry> directory;
  try {
    if (!OpenPackage(console, path, stream, directory)) return;
  } catch (const EndRunRequest&) {
    return;  // not a package the run could read: it holds nothing for the maps
  }
  for (const PackageEntry& entry : directory) {
    if (entry.size <= 0) continue;
    if (entry.type == static_cast<std::uint16_t>(EntryType::kTextureDef)) {
      VisitTextureDefinition(stream, entry, [&](std::int64_t at) {
        stream.Seek(at);
        textures.insert(LowerCased(CharsToString(ReadMiptexHeader(stream).name)));
      });
    } else if (entry.type == static_cast<std::uint16_t>(EntryType::kFileLink)) {
      stream.Seek(entry.offset);
      const std::int32_t length = stream.ReadI32();
      // The length comes from the package itself, so it is checked before the read; a link outside
      // 1 to 255 bytes is passed over.
      if (length > 0 && length <= 255) links.push_back(stream.ReadString(static_cast<std::size_t>(length)));
    }
  }
}

}  // namespace

std::set<std::string> LinkedPackageTextures(const std::string& output, const std::vector<std::string>& links) {
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  terminal.PushKeys({27, 27, 27});
  std::set<std::string> textures;
  std::set<std::string> seen;
  std::vector<std::string> pending = links;
  while (!pending.empty()) {
    // Lower case makes "Base" and "BASE" one package, and is also the spelling of the file name
    // opened below.
    const std::string name = LowerCased(pending.back());
    pending.pop_back();
    // A package that links back to one already visited stops here, which ends cycles.
    if (!seen.insert(name).second) continue;
    ReadLinkedPackage(console, InputDirectory(output) + name + ".blx", textures, pending);
  }
  return textures;
}

}  // namespace bldosrt
