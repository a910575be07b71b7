/*
 * Converts text between code page 437 and UTF-8 without keeping any state. Text coming in is
 * decoded as a whole before any character is mapped, so one malformed sequence rejects all of it,
 * and each caller picks its own fallback: raw bytes, no result, or a marked host part.
 * HostDirectoryAsDos writes that marked part, HostPartLength measures it, and DosToHostText and
 * ShownText use that length to take the marks off again. Pure ASCII skips the decoding where both
 * forms are the same.
 */
#include "platform/host_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace bldosrt {
namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The code page 437 character 128-255 whose Unicode equivalent is `character`, or -1.
int HighCharacterOf(char32_t character) {
  for (int c = 128; c < 256; ++c) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(c)) == character) return c;
  }
  return -1;
}

// The characters of valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), or
// none when the text is no valid UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits. For C3 A9 the length is 2, so C3 & 1F gives 3, and
    // the loop makes (3 << 6) | 29 = E9, which is é.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      character = (character << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: a smaller value was encoded overlong, as C0 80 is for 0.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < kSmallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
      return std::nullopt;
    }
    characters.push_back(character);
    i += static_cast<std::size_t>(length);
  }
  return characters;
}

// The code page 437 character of a Unicode character under the rule above, or kNoCharacter.
char32_t DosCharacterOf(char32_t character) {
  if (character < 0x80) return character;
  const int high = HighCharacterOf(character);
  return high < 0 ? kNoCharacter : static_cast<char32_t>(high);
}

// Valid UTF-8 taken into code page 437, or none when the text is no valid UTF-8.
std::optional<DosText> ConvertUtf8(std::string_view host) {
  const std::optional<std::vector<char32_t>> characters = DecodeUtf8(host);
  if (!characters) return std::nullopt;
  DosText dos;
  for (char32_t character : *characters) {
    const char32_t converted = DosCharacterOf(character);
    if (converted == kNoCharacter) {
      if (!dos.outside) dos.outside = character;
      dos.text += '?';
    } else {
      dos.text += static_cast<char>(static_cast<std::uint8_t>(converted));
    }
  }
  return dos;
}

}  // namespace

std::string DosToHostText(std::string_view dos) {
  std::string host;
  if (const std::size_t part = HostPartLength(dos)) {
    // The length counts both marks, so the path between them is two shorter and starts at 1.
    host = std::string(dos.substr(1, part - 2));
    dos.remove_prefix(part);
  }
  if (IsAscii(dos)) return host + std::string(dos);
  for (char c : dos) {
    const auto byte = static_cast<std::uint8_t>(c);
    host += byte < 0x80 ? std::string(1, c) : GlyphToUtf8(Cp437ToUnicode(byte));
  }
  return host;
}

DosText HostTextToDos(std::string_view host) {
  if (IsAscii(host)) return DosText{std::string(host), std::nullopt};
  return ConvertUtf8(host).value_or(DosText{std::string(host), std::nullopt});
}

std::optional<std::string> HostNameToDos(std::string_view host) {
  if (IsAscii(host)) return std::string(host);
  std::optional<DosText> dos = ConvertUtf8(host);
  // A name with "?" put in for a character would no longer name the same host file.
  if (!dos || dos->outside) return std::nullopt;
  return std::move(dos->text);
}

std::string CutHostText(std::string_view host, std::size_t limit) {
  if (!DecodeUtf8(host)) return std::string(host.substr(0, limit));
  std::size_t end = 0;
  for (std::size_t count = 0; end < host.size() && count < limit; ++count) {
    // Takes the lead byte, then its continuation bytes, so a cut never splits a character: "éa"
    // with limit 1 keeps two bytes.
    ++end;
    while (end < host.size() && (static_cast<unsigned char>(host[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(host.substr(0, end));
}

std::string HostDirectoryAsDos(std::string_view host_directory) {
  if (std::optional<std::string> dos = HostNameToDos(host_directory)) {
    // A name that itself contains the mark could be misread as a marked part, so it is not
    // returned in this form.
    if (dos->find(kHostPartMark) == std::string::npos) return std::move(*dos);
  }
  return kHostPartMark + std::string(host_directory) + kHostPartMark;
}

std::size_t HostPartLength(std::string_view dos) {
  if (dos.empty() || dos.front() != kHostPartMark) return 0;
  // The search starts after the opening mark; without a closing one there is no part, and two
  // adjacent marks give 2.
  const std::size_t end = dos.find(kHostPartMark, 1);
  return end == std::string_view::npos ? 0 : end + 1;
}

std::string ShownText(std::string_view dos) {
  std::string shown;
  std::size_t start = 0;
  // Marked parts stand in front of a DOS name, and a message may hold such names anywhere.
  for (std::size_t mark = dos.find(kHostPartMark); mark != std::string_view::npos; mark = dos.find(kHostPartMark, start)) {
    const std::size_t part = HostPartLength(dos.substr(mark));
    // An unpaired mark ends the search, and the text from `start` on is appended unchanged.
    if (part == 0) break;
    shown += std::string(dos.substr(start, mark - start)) + HostTextToDos(dos.substr(mark + 1, part - 2)).text;
    start = mark + part;
  }
  return shown + std::string(dos.substr(start));
}

std::string CharacterCode(char32_t character) {
  char code[16];
  // Four digits are the minimum, not the limit: U+1F600 prints five, and even eight fit the
  // buffer.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return code;
}

}  // namespace bldosrt
