#include "screen/key_capture.h"

#include <gtest/gtest.h>

#include "platform/memory_terminal.h"
#include "screen/key_name_table.h"

namespace bldosrt {
namespace {

TEST(KeyCaptureTest, EveryCharacterOfTheKeyboardGivesTheKeyThatTypesIt) {
  // Unshifted and shifted, key by key, by the names that Quake's bind reads: ";" would end the
  // command and is SEMICOLON; the key of ` is Quake's console key, which has no name to bind.
  const std::string unshifted = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
  const std::string shifted = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
  ASSERT_EQ(unshifted.size(), shifted.size());
  for (std::size_t i = 0; i < unshifted.size(); ++i) {
    std::string expected(1, unshifted[i]);
    if (unshifted[i] == '`') expected = "";
    if (unshifted[i] == ';') expected = "SEMICOLON";
    SCOPED_TRACE(expected);
    EXPECT_EQ(KeyName(MakeCodeOfCharacter(static_cast<unsigned char>(unshifted[i]))), expected);
    EXPECT_EQ(MakeCodeOfCharacter(static_cast<unsigned char>(shifted[i])),
              MakeCodeOfCharacter(static_cast<unsigned char>(unshifted[i])));
  }
}

TEST(KeyCaptureTest, SpecialKeysGiveTheirMakeCodes) {
  struct Case {
    int code;
    std::string name;
  };
  const std::vector<Case> characters = {
      {MakeCodeOfCharacter(' '), "Space"},      {MakeCodeOfCharacter(13), "Enter"},
      {MakeCodeOfCharacter(8), "BackSpace"},    {MakeCodeOfCharacter(9), "Tab"},
      {MakeCodeOfCharacter(27), "Esc"},         {MakeCodeOfCharacter(26), "Ctrl"},
      {MakeCodeOfCharacter(128), ""},           {MakeCodeOfCharacter(-1), ""},
      {MakeCodeOfExtendedKey(59), "F1"},        {MakeCodeOfExtendedKey(64), "F6"},
      {MakeCodeOfExtendedKey(68), "F10"},       {MakeCodeOfExtendedKey(133), "F11"},
      {MakeCodeOfExtendedKey(134), "F12"},      {MakeCodeOfExtendedKey(71), "Home"},
      {MakeCodeOfExtendedKey(72), "UpArrow"},   {MakeCodeOfExtendedKey(73), "PgUp"},
      {MakeCodeOfExtendedKey(75), "LeftArrow"}, {MakeCodeOfExtendedKey(77), "RightArrow"},
      {MakeCodeOfExtendedKey(79), "End"},       {MakeCodeOfExtendedKey(80), "DownArrow"},
      {MakeCodeOfExtendedKey(81), "PgDn"},      {MakeCodeOfExtendedKey(82), "Ins"},
      {MakeCodeOfExtendedKey(83), "Del"},       {MakeCodeOfExtendedKey(30), ""},
      {MakeCodeOfExtendedKey(84), ""},          {MakeCodeOfExtendedKey(200), ""},
  };
  for (const Case& c : characters) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
  EXPECT_EQ(MakeCodeOfExtendedKey(133), 87);
  EXPECT_EQ(MakeCodeOfExtendedKey(134), 88);
}

TEST(KeyCaptureTest, TheNameTableNamesTheKeysThatOnlyF2CanReach) {
  EXPECT_EQ(KeyName(42), "Shift");
  EXPECT_EQ(KeyName(54), "Shift");
  EXPECT_EQ(KeyName(56), "Alt");
  EXPECT_EQ(KeyName(58), "CapsLock");
  EXPECT_EQ(KeyName(69), "NumLock");
  EXPECT_EQ(KeyName(70), "ScrolLock");
  EXPECT_EQ(KeyName(86), "\\");
  EXPECT_EQ(KeyName(0), "");
  EXPECT_EQ(KeyName(85), "");
  EXPECT_EQ(KeyName(127), "");
  EXPECT_EQ(KeyName(128), "");
}

// A terminal that notes, at each key read, whether it was asked to take every key.
class KeyModeTerminal : public MemoryTerminal {
 public:
  int ReadKey() override {
    modes_at_reads.push_back(every_key);
    return MemoryTerminal::ReadKey();
  }
  // The scripted key comes after the box opened, not ahead of it.
  bool KeyWaiting() override { return !modes_at_reads.empty() && MemoryTerminal::KeyWaiting(); }
  void TakeEveryKey(bool on) override { every_key = on; }

  bool every_key = false;
  std::vector<bool> modes_at_reads;
};

// The control characters that the terminal driver would act on (Ctrl+C 3, Ctrl+S 19, Ctrl+Z 26,
// Ctrl+\ 28) reach the capture as keys and give Ctrl; the driver has them back afterwards, also
// when the wait ends in an exception.
TEST(KeyCaptureTest, TheCaptureTakesEveryKeyWhileItWaitsAndGivesThemBackAfter) {
  for (const int control : {1, 3, 17, 19, 22, 26, 28}) {
    SCOPED_TRACE(control);
    KeyModeTerminal terminal;
    Crt crt(terminal);
    terminal.PushKeys({control});
    EXPECT_EQ(CaptureMakeCode(crt), make_code::kCtrl);
    EXPECT_EQ(terminal.modes_at_reads, std::vector<bool>{true});
    EXPECT_FALSE(terminal.every_key);
  }
  KeyModeTerminal terminal;
  Crt crt(terminal);
  EXPECT_THROW(CaptureMakeCode(crt), KeyScriptExhausted);
  EXPECT_FALSE(terminal.every_key);
}

// A terminal that knows keys by their scan codes gives the make code itself, so Shift and Alt,
// which carry no DOS key, bind. What was typed before the box opened is dropped first, an Esc among
// it ending the capture before any key is taken. The box is on view while the capture waits.
TEST(KeyCaptureTest, TheTerminalsOwnMakeCodeIsTheKeyAfterTheKeysTypedAhead) {
  struct Case {
    const char* name;
    std::vector<int> typed_ahead;
    std::vector<int> make_codes;  // what the terminal gives as make codes, in turn
    int expected;
    std::size_t make_codes_left;
  };
  const std::vector<Case> cases = {
      {"Shift", {}, {42}, 42, 0},
      {"AltAfterTypeAhead", {'x', 13, 0, 72}, {56}, 56, 0},
      {"EscAsAMakeCode", {}, {make_code::kEsc}, make_code::kEsc, 0},
      {"EscTypedAhead", {'x', dos_key::kEsc}, {56}, make_code::kEsc, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryTerminal terminal;
    Crt crt(terminal);
    for (const int key : c.typed_ahead) terminal.PushKeys({key});
    for (const int code : c.make_codes) terminal.PushMakeCodes({code});
    EXPECT_EQ(CaptureMakeCode(crt), c.expected);
    EXPECT_EQ(terminal.MakeCodesLeft(), c.make_codes_left);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    if (c.typed_ahead.empty()) {
      EXPECT_EQ(terminal.Shows(), 1);
    }
  }
}

}  // namespace
}  // namespace bldosrt
