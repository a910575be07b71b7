#include "platform/host_text.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace bldosrt {
namespace {

TEST(HostText, EveryCodePage437CharacterMakesTheRoundTrip) {
  for (int c = 0; c < 256; ++c) {
    const std::string dos(1, static_cast<char>(c));
    const std::string host = DosToHostText(dos);
    EXPECT_EQ(host, c < 128 ? dos : GlyphToUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(c)))) << c;
    const DosText back = HostTextToDos(host);
    EXPECT_EQ(back.text, dos) << c;
    EXPECT_FALSE(back.outside) << c;
    EXPECT_EQ(HostNameToDos(host), dos) << c;
  }
}

TEST(HostText, Utf8IsConvertedAnythingElseTakenAsCodePage437Bytes) {
  struct Case {
    std::string host;
    std::string dos;
    std::optional<char32_t> outside;
  } cases[] = {
      {"château.blx", "ch\x83teau.blx", std::nullopt},
      {"/home/josé/quaké", "/home/jos\x82/quak\x82", std::nullopt},
      {"Ästhetik.txt", "\x8Esthetik.txt", std::nullopt},
      {"日本.blx", "??.blx", U'\u65E5'},
      {"a\u263Ab", "a?b", U'\u263A'},      // a glyph of the screen, but no character of a name
      {"\xC2\x85", "?", U'\u0085'},        // a control character of Unicode
      {"ch\x83teau", "ch\x83teau", std::nullopt},  // no valid UTF-8: code page 437 as it stands
      {"\xC0\xAF", "\xC0\xAF", std::nullopt},      // an overlong form is no valid UTF-8
      {"\xED\xA0\x80", "\xED\xA0\x80", std::nullopt},  // nor is a surrogate
      {"\xC3", "\xC3", std::nullopt},              // nor a character cut short
      {"plain", "plain", std::nullopt},
  };
  for (const Case& c : cases) {
    const DosText dos = HostTextToDos(c.host);
    EXPECT_EQ(dos.text, c.dos) << c.host;
    EXPECT_EQ(dos.outside, c.outside) << c.host;
  }
}

TEST(HostText, ANameWithoutACodePage437FormHasNone) {
  EXPECT_EQ(HostNameToDos("quaké"), "quak\x82");
  EXPECT_EQ(HostNameToDos("日本.txt"), std::nullopt);
  EXPECT_EQ(HostNameToDos("\xff.txt"), std::nullopt);
  EXPECT_EQ(HostNameToDos(""), "");
}

TEST(HostText, CutsCountCharactersOfUtf8AndBytesOfAnythingElse) {
  EXPECT_EQ(CutHostText("ééé", 2), "éé");
  EXPECT_EQ(CutHostText("日本語", 5), "日本語");
  EXPECT_EQ(CutHostText("\xff\xfe\xfd", 2), "\xff\xfe");
  EXPECT_EQ(CharacterCode(U'\u65E5'), "U+65E5");
  EXPECT_EQ(CharacterCode(U'\U0001F600'), "U+1F600");
}

}  // namespace
// A host directory that code page 437 cannot hold travels inside a DOS name as its host bytes:
// a DOS name below it reaches the host as the host has it, and the screen shows "?" for what it
// cannot draw. A directory with a code page 437 form keeps that form.
TEST(HostText, AHostDirectoryWithoutACodePage437FormTravelsAsItsHostBytes) {
  EXPECT_EQ(HostDirectoryAsDos("/home/josé"), "/home/jos\x82");
  EXPECT_EQ(HostDirectoryAsDos("/home"), "/home");
  const std::string pawel = HostDirectoryAsDos("/home/paweł");
  EXPECT_EQ(pawel, std::string("\0/home/paweł\0", 14));
  EXPECT_EQ(HostPartLength(pawel), pawel.size());
  EXPECT_EQ(HostPartLength("/home"), 0u);
  EXPECT_EQ(HostPartLength(std::string("\0unended", 8)), 0u);
  const std::string below = pawel + "\\BrlkExec\\ch\x83teau.TXT";
  EXPECT_EQ(DosToHostText(below), "/home/paweł\\BrlkExec\\château.TXT");
  EXPECT_EQ(ShownText(below), "/home/pawe?\\BrlkExec\\ch\x83teau.TXT");
  EXPECT_EQ(ShownText("creating " + below + ": no room"), "creating /home/pawe?\\BrlkExec\\ch\x83teau.TXT: no room");
  // Bytes that are no UTF-8 stay as they are too.
  EXPECT_EQ(DosToHostText(HostDirectoryAsDos("/srv/caf\xe9")), "/srv/caf\xe9");
}

}  // namespace bldosrt
