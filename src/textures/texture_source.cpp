#include "textures/texture_source.h"

#include <optional>
#include <string>

#include "install/names.h"
#include "install/quake_files.h"
#include "platform/char_arrays.h"
#include "textures/texture_lump.h"

namespace bldosrt {
namespace {

bool OpenPackageTexture(std::string_view quake_directory, std::string_view location, TextureSource& source) {
  auto stream = std::make_unique<ReadStream>();
  if (!stream->Open(std::string(quake_directory) + "\\BrlkExec" + std::string(location))) return false;
  source.header = ReadMiptexHeader(*stream);
  source.end = stream->Size();
  source.stream = std::move(stream);
  return true;
}

bool OpenMapTexture(Console& console, std::string_view quake_directory, std::string_view location,
                    std::string_view name, TextureSource& source) {
  std::string_view search = name;
  if (!search.empty() && search.back() == '*') search.remove_suffix(1);
  std::unique_ptr<ReadStream> stream =
      FindQuakeFile(console, quake_directory, "maps/" + std::string(location) + ".bsp");
  const std::optional<TextureLump> lump = ReadTextureLump(*stream);
  if (!lump) return false;
  // The map's texture lump is what the run copies from; it counts as input once.
  console.output_budget.CountQuakeFile("maps/" + std::string(location) + ".bsp", lump->end - lump->start);
  for (const std::int32_t slot : lump->slots) {
    std::optional<MiptexHeader> header = ReadSlotHeader(*stream, *lump, slot);
    if (!header || !SameText(CharsToString(header->name), search)) continue;
    StringToChars(name, header->name);
    source.header = *header;
    source.end = lump->end;
    source.stream = std::move(stream);
    return true;
  }
  return false;
}

}  // namespace

bool OpenTextureSource(Console& console, std::string_view quake_directory, std::string_view location,
                       std::string_view name, TextureSource& source) {
  if (!location.empty() && location.front() == '\\') return OpenPackageTexture(quake_directory, location, source);
  return OpenMapTexture(console, quake_directory, location, name, source);
}

}  // namespace bldosrt
