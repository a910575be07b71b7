// The Windows console's key events as DOS keys: what the player presses in a console window.
#include "platform/console_keys.h"

#include <gtest/gtest.h>

namespace bldosrt {
namespace {

// The console's numbers for the keys and control-key states used below.
constexpr std::uint16_t kVkReturn = 0x0D, kVkShift = 0x10, kVkEscape = 0x1B, kVkSpace = 0x20, kVkUp = 0x26,
                        kVkDelete = 0x2E, kVkA = 0x41, kVkE = 0x45, kVkF1 = 0x70, kVkF5 = 0x74, kVkF11 = 0x7A,
                        kVk2 = 0x32;
// Windows reports AltGr as right Alt together with left Ctrl, which is why the AltGr cases set
// both bits.
constexpr std::uint32_t kRightAlt = 0x01, kLeftAlt = 0x02, kLeftCtrl = 0x08, kShift = 0x10;

// A key with a code page 437 character gives that one code; other keys give 0 and a second code,
// often the scan code, as Up gives 0, 72. F11 and some Alt keys have codes of their own: scan code
// 63 with Alt gives 108. AltGr must not count as Alt, or the superscript two would not arrive as
// 253. A NUL character gives nothing, since a lone 0 would read as the start of a two-code key.
TEST(ConsoleKeys, KeyEventsBecomeTheKeysDosGives) {
  struct Case {
    const char* what;
    ConsoleKey key;
    std::vector<int> dos;
  } cases[] = {
      {"a", {kVkA, 30, u'a', 0, 1}, {'a'}},
      {"Shift+a", {kVkA, 30, u'A', kShift, 1}, {'A'}},
      {"Enter", {kVkReturn, 28, u'\r', 0, 1}, {13}},
      {"Esc", {kVkEscape, 1, 27, 0, 1}, {27}},
      {"Esc from a console that gives it no character", {kVkEscape, 1, 0, 0, 1}, {27}},
      {"Enter from a console that gives it no character", {kVkReturn, 28, 0, 0, 1}, {13}},
      {"Up", {kVkUp, 72, 0, 0, 1}, {0, 72}},
      {"Del, which types a character on some consoles", {kVkDelete, 83, 127, 0, 1}, {0, 83}},
      {"F1", {kVkF1, 59, 0, 0, 1}, {0, 59}},
      {"F5", {kVkF5, 63, 0, 0, 1}, {0, 63}},
      {"F11", {kVkF11, 87, 0, 0, 1}, {0, 133}},
      {"Alt+a", {kVkA, 30, u'a', kLeftAlt, 1}, {0, 30}},
      {"Alt+2", {kVk2, 3, u'2', kLeftAlt, 1}, {0, 121}},
      {"Alt+F5", {kVkF5, 63, 0, kLeftAlt, 1}, {0, 108}},
      {"AltGr+e typing a euro sign, which code page 437 lacks", {kVkE, 18, u'\u20AC', kRightAlt | kLeftCtrl, 1}, {}},
      {"AltGr+2 typing a superscript two", {kVk2, 3, u'\u00B2', kRightAlt | kLeftCtrl, 1}, {253}},
      {"e acute", {kVkE, 18, u'\u00E9', 0, 1}, {130}},
      {"a lone Shift", {kVkShift, 42, 0, kShift, 1}, {}},
      {"Ctrl-Space, a NUL", {kVkSpace, 57, 0, kLeftCtrl, 1}, {}},
      {"a held key repeated three times", {kVkA, 30, u'a', 0, 3}, {'a', 'a', 'a'}},
  };
  // Whole vectors are compared, so a surplus code fails as well as a missing one.
  for (const Case& c : cases) EXPECT_EQ(DosKeysOf(c.key), c.dos) << c.what;
}

}  // namespace
}  // namespace bldosrt
