#include "mapgen/entity_keys.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "install/names.h"
#include "mapgen/number_text.h"

namespace bldosrt {
namespace {

constexpr std::string_view kLineEnds = "\r\n";

// A key line is written whole, however long its value (a long message text): cutting it to the
// 255 characters of a text buffer would lose its closing quote and line end and run it into the
// next line. The map tools read quoted values of any length up to their own limits.
void WriteKeyLine(std::string_view key, std::string_view value, OutStream& out) {
  out.Write(" \"");
  out.Write(key);
  out.Write("\" \"");
  out.Write(value);
  out.Write("\"\r\n");
}

// The "origin" line of a copy: the point moved by the chain, the key in lower case.
void WriteMovedOrigin(Vector3 origin, const TransformChain& chain, OutStream& out) {
  TransformPoint(chain, origin);
  const std::string value =
      FormatOriginNumber(origin.x) + " " + FormatOriginNumber(origin.y) + " " + FormatOriginNumber(origin.z);
  WriteKeyLine("origin", value, out);
}

void WritePair(std::string_view key, std::string_view value, const TransformChain& chain, bool& wad_key_pending,
               OutStream& out) {
  if (!chain.IsEmpty() && SameText(key, "origin")) {
    if (const std::optional<Vector3> origin = ParseVector(value)) {
      WriteMovedOrigin(*origin, chain, out);
      return;
    }
  }
  // Only the key in lower case is the world's WAD; its own value gives way to the run's WAD.
  if (wad_key_pending && key == "wad") {
    out.Write(kWadKeyLine);
    wad_key_pending = false;
    return;
  }
  WriteKeyLine(key, value, out);
}

}  // namespace

std::string ReadKeyBlock(MapWalk& walk) {
  const std::uint16_t length = walk.ReadU16();
  walk.Require(length);
  std::string text;
  walk.ReadText(text, length);
  return text;
}

void SkipKeyBlock(MapWalk& walk) {
  const std::uint16_t length = walk.ReadU16();
  walk.Require(length);
  walk.Skip(length);
}

void WriteKeyLines(std::string_view text, const TransformChain& chain, bool& wad_key_pending, OutStream& out) {
  // Lines end at CR, at LF or at CR LF: the empty line between CR and LF holds no "=" and so
  // writes nothing, like every other line without "=". The value runs from the first "=" to the
  // end of the line and may hold further "=".
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(kLineEnds, start), text.size());
    const std::string_view line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      WritePair(line.substr(0, equals), line.substr(equals + 1), chain, wad_key_pending, out);
    }
    start = end + 1;
  }
}

void WriteEntityKeys(MapWalk& walk, OutStream* out, const TransformChain& chain) {
  if (out == nullptr) {
    SkipKeyBlock(walk);
    return;
  }
  const std::string text = ReadKeyBlock(walk);
  out->Write("{\r\n");
  WriteKeyLines(text, chain, walk.WadKeyPending, *out);
  if (walk.WadKeyPending) {
    out->Write(kWadKeyLine);
    walk.WadKeyPending = false;
  }
}

}  // namespace bldosrt
