/*
 * Translates code page 437 bytes to Unicode, UTF-8, line-drawing keys and ASCII, and Unicode back
 * to bytes, all from constant tables. Cp437ToUnicode joins the glyph tables into one mapping; the
 * reverse search and the text conversion both go through it, so an edited glyph changes both
 * directions together. The line-drawing and ASCII tables are separate and indexed directly by the
 * byte. Nothing here is modified at run time, so calls need no order.
 */
#include "platform/cp437.h"

#include <array>
#include <string_view>

namespace bldosrt {
namespace {

constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by the byte minus 128: 0x82 is entry 2, U+00E9. Order is everything: a dropped entry
// would still compile, shift the glyphs after it and leave U+0000 at the end.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// The characters that the VT100 line-drawing set draws, by the key that names each of its glyphs.
struct LineDrawingGlyph {
  // The block's key is the digit '0', not the value 0, which the finished table keeps for "no
  // glyph".
  char key;
  std::array<std::uint8_t, 5> characters;  // 0: no more
};
constexpr LineDrawingGlyph kLineDrawing[] = {
    {'x', {0xB3, 0xBA}},                    // vertical line
    {'q', {0xC4, 0xCD}},                    // horizontal line
    {'l', {0xDA, 0xC9, 0xD5, 0xD6}},        // upper left corner
    {'k', {0xBF, 0xBB, 0xB7, 0xB8}},        // upper right corner
    {'m', {0xC0, 0xC8, 0xD3, 0xD4}},        // lower left corner
    {'j', {0xD9, 0xBC, 0xBD, 0xBE}},        // lower right corner
    {'t', {0xC3, 0xCC, 0xC6, 0xC7}},        // tee pointing right
    {'u', {0xB4, 0xB9, 0xB5, 0xB6}},        // tee pointing left
    {'v', {0xC1, 0xCA, 0xCF, 0xD0}},        // tee pointing up
    {'w', {0xC2, 0xCB, 0xD1, 0xD2}},        // tee pointing down
    {'n', {0xC5, 0xCE, 0xD7, 0xD8}},        // crossing lines
    {'0', {0xDB, 0xDC, 0xDD, 0xDE, 0xDF}},  // solid block
    {'a', {0xB0, 0xB1, 0xB2}},              // checker board
    {'-', {24, 30}},                        // arrow pointing up
    {'.', {25, 31}},                        // arrow pointing down
    {',', {27, 17}},                        // arrow pointing left
    {'+', {26, 16}},                        // arrow pointing right
};

// Turns the list by key into a table by character at compile time: 0xB3 and 0xBA both get 'x'.
// Characters not listed keep the 0 they start with.
constexpr std::array<char, 256> MakeLineDrawingTable() {
  std::array<char, 256> table{};
  for (const LineDrawingGlyph& glyph : kLineDrawing) {
    for (const std::uint8_t character : glyph.characters) {
      // Shorter lists are padded with zeros; without this test the padding would give character 0
      // a line-drawing key.
      if (character != 0) table[character] = glyph.key;
    }
  }
  return table;
}
constexpr std::array<char, 256> kLineDrawingKeys = MakeLineDrawingTable();

// The nearest ASCII character of each code, 32 to a row; 32-126 are themselves.
constexpr std::string_view kAsciiGlyphs =
    " oo******oooo***><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--//!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";
// Any byte may index the string, and a lost or extra character would shift every later row.
static_assert(kAsciiGlyphs.size() == 256);

// Appends one code point in one to four bytes, lead byte first, six bits in each following byte:
// U+2551 becomes E2 95 91.
void AppendUtf8(std::string& out, char32_t glyph) {
  const auto code = static_cast<std::uint32_t>(glyph);
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // The glyph tables stay below U+10000, so only GlyphToUtf8 can lead here.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t character) {
  if (character < 32) return kLowGlyphs[character];
  // Must come before the ASCII range below, which would otherwise return 127 as a control
  // character.
  if (character == 127) return U'\u2302';
  if (character < 128) return character;
  return kHighGlyphs[character - 128];
}

char Cp437ToLineDrawing(std::uint8_t character) { return kLineDrawingKeys[character]; }

char Cp437ToAscii(std::uint8_t character) { return kAsciiGlyphs[character]; }

// Matches exactly, without look-alikes: U+00E9 gives 130, but the Greek letter U+03BC gives -1, as
// the table holds the micro sign U+00B5. Control codes such as 13 also give -1.
int UnicodeToCp437(char32_t glyph) {
  // Besides being quick, this settles the space, which code 0 shows too: the answer is 32, never
  // 0.
  if (glyph >= 32 && glyph < 127) return static_cast<int>(glyph);
  for (int c = 0; c < 256; ++c) {
    if (c >= 32 && c < 127) continue;
    if (Cp437ToUnicode(static_cast<std::uint8_t>(c)) == glyph) return c;
  }
  return -1;
}

std::string GlyphToUtf8(char32_t glyph) {
  std::string out;
  AppendUtf8(out, glyph);
  return out;
}

// Line breaks do not survive, as byte 10 becomes the glyph U+25D9, and a zero byte becomes a space
// instead of ending the text.
std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace bldosrt
