/*
 * Makes the data of description entries, whole or with a wrong block length, and rich text to put
 * in them.
 */
#include "support/description_builder.h"

#include "description/description_writer.h"
#include "platform/byte_cursor.h"

namespace bldosrt::test {

Bytes DescriptionBlock(std::string_view text, std::optional<std::uint32_t> declared_length) {
  ByteWriter block;
  // Only the length field follows `declared_length`; the text is written in full either way.
  block.PutU32(declared_length.value_or(static_cast<std::uint32_t>(text.size())));
  block.PutText(text);
  return block.Take();
}

Bytes DescriptionData(const DescriptionTexts& texts) {
  return WriteDescriptionData({texts.fields, texts.description, texts.known_bugs, texts.comments});
}

std::string EditorRichText(std::string_view first_line, std::string_view second_line) {
  // The two lines go in unescaped, so a backslash or brace in them acts as rich text markup.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs17 " + std::string(first_line) + "\\par\r\n" +
         std::string(second_line) + "\\par\r\n}\r\n";
}

}  // namespace bldosrt::test
