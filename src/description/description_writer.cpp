/*
 * Packs four texts into one byte sequence, each behind its length, so an empty text still takes
 * its four length bytes.
 */
#include "description/description_writer.h"

#include <stdexcept>

#include "description/description_blocks.h"
#include "platform/byte_cursor.h"

namespace bldosrt {

std::vector<std::uint8_t> WriteDescriptionData(const DescriptionBlockTexts& texts) {
  ByteWriter data;
  for (std::string_view text : {texts.fields, texts.description, texts.known_bugs, texts.comments}) {
    // Checked before the cast below, so the length always fits in 32 bits.
    if (text.size() > kMaxDescriptionBlock) throw std::length_error("a description block is over 65,520 bytes");
    data.PutU32(static_cast<std::uint32_t>(text.size()));
    data.PutText(text);
  }
  return data.Take();
}

}  // namespace bldosrt
