// The keys that the player chose in the key-binding editor come back at the next run of the same
// package with the same bindings; a new package, or one whose bindings changed, starts from its own.
#include "screen/key_choices.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "screen/key_bindings.h"
#include "screen/scripted_keyboard.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

std::string KeyLine(const std::string& name) { return "\xFF" + name; }

// Two bindings of a package: f to flash the light, g to grab.
std::vector<std::string> CastleBindings() {
  return {KeyLine("f"), "Flash the light", "impulse 100", "alias x \"y\"", KeyLine("g"), "Grab", "impulse 101"};
}

// One editor run on the bindings, on the choices file of a temporary directory.
class KeyChoicesTest : public ::testing::Test {
 protected:
  KeyChoicePlace Place(const std::string& package) const { return {dir_ / "BLDOSRT.KEY", package}; }
  std::string Cfg() const { return test::ReadText(dir_ / "BrlkExec.cfg"); }
  std::string Choices() const { return test::ReadText(dir_ / "BLDOSRT.KEY"); }

  // Presses `keys` in the editor (ending on Done, where an Enter is added) and returns the key fields of the rows as
  // the table first showed them.
  std::vector<std::string> Edit(const std::string& package, std::vector<std::string> bindings,
                                const std::vector<std::vector<int>>& keys = {}) {
    test::ScriptedKeyboard keyboard;
    Crt crt(keyboard);
    Console console(crt);
    InitScreen(console);
    for (const std::vector<int>& press : keys) keyboard.Press(press);
    keyboard.PressKey(dos_key::kEnter);
    EditKeyBindings(console, bindings, dir_ / "BrlkExec.cfg", Place(package));
    std::vector<std::string> shown;
    const TextScreen& first = keyboard.ScreenAt(0);
    for (int row = 7; first.RowText(row, 4, 4) != " " || first.RowText(row, 5, 14) != std::string(10, ' '); ++row) {
      shown.push_back(first.RowText(row, 4, 14));
    }
    return shown;
  }

  test::TempDir dir_;
};

// Up twice to the row of f, Enter and the key j; Down to g, F2 and the name MOUSE2; Down to Done.
const std::vector<std::vector<int>> kChangeBoth = {
    {0, dos_key::kUp}, {0, dos_key::kUp}, {dos_key::kEnter}, {'j'}, {0, dos_key::kDown}, {0, dos_key::kF2},
    {'M'}, {'O'}, {'U'}, {'S'}, {'E'}, {'2'}, {dos_key::kEnter}, {0, dos_key::kDown}};

TEST_F(KeyChoicesTest, TheNextRunOfThePackageStartsFromThePlayersKeys) {
  EXPECT_EQ(Edit("castle.blx", CastleBindings(), kChangeBoth),
            (std::vector<std::string>{"          f", "          g"}));
  EXPECT_EQ(Cfg(), "bind           j \"impulse 100\"\r\nalias x \"y\"\r\nbind      MOUSE2 \"impulse 101\"\r\n");
  // Launched again without touching a key: the player's keys are shown and written.
  EXPECT_EQ(Edit("castle.blx", CastleBindings()), (std::vector<std::string>{"          j", "     MOUSE2"}));
  EXPECT_EQ(Cfg(), "bind           j \"impulse 100\"\r\nalias x \"y\"\r\nbind      MOUSE2 \"impulse 101\"\r\n");
}

TEST_F(KeyChoicesTest, ANewPackageOrChangedBindingsStartFromThePackagesOwnKeys) {
  struct Case {
    const char* name;
    std::string package;
    std::vector<std::string> bindings;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"another package", "keep.blx", CastleBindings(), {"          f", "          g"}},
      {"the same again", "castle.blx", CastleBindings(), {"          j", "     MOUSE2"}},
      {"a changed command", "castle.blx",
       {KeyLine("f"), "Flash the light", "impulse 110", KeyLine("g"), "Grab", "impulse 101"},
       {"          f", "          g"}},
      {"a changed package key", "castle.blx",
       {KeyLine("h"), "Flash the light", "impulse 100", KeyLine("g"), "Grab", "impulse 101"},
       {"          h", "          g"}},
      {"a binding more", "castle.blx",
       {KeyLine("f"), "Flash the light", "impulse 100", KeyLine("g"), "Grab", "impulse 101", KeyLine("k"), "Kick",
        "impulse 102"},
       {"          f", "          g", "          k"}},
      // A package holds one set of choices: those for the bindings it had at its last launch.
      {"the first bindings after a change", "castle.blx", CastleBindings(), {"          f", "          g"}},
  };
  Edit("castle.blx", CastleBindings(), kChangeBoth);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edit(c.package, c.bindings), c.shown);
  }
}

TEST_F(KeyChoicesTest, EachPackageKeepsItsOwnChoicesAndALaunchReplacesOnlyThePackagesOwn) {
  Edit("castle.blx", CastleBindings(), kChangeBoth);
  Edit("keep.blx", {KeyLine("f"), "Flash", "impulse 100"}, {{0, dos_key::kUp}, {dos_key::kEnter}, {'x'}, {0, dos_key::kDown}});
  Edit("castle.blx", CastleBindings(), {{0, dos_key::kUp}, {dos_key::kEnter}, {'z'}, {0, dos_key::kDown}});
  const std::string fingerprint_castle =
      BindingsFingerprint({{"f", "Flash the light", "impulse 100"}, {"g", "Grab", "impulse 101"}});
  const std::string fingerprint_keep = BindingsFingerprint({{"f", "Flash", "impulse 100"}});
  EXPECT_EQ(Choices(), "; the keys chosen in the key-binding editor, per package\r\n"
                       "package keep.blx " + fingerprint_keep + "\r\nkey x\r\n"
                       "package castle.blx " + fingerprint_castle + "\r\nkey j\r\nkey z\r\n");
  EXPECT_EQ(Edit("keep.blx", {KeyLine("f"), "Flash", "impulse 100"}), std::vector<std::string>{"          x"});
}

TEST_F(KeyChoicesTest, EscWritesNoChoicesAndAListWithoutBindingsTouchesNoFile) {
  test::ScriptedKeyboard keyboard;
  Crt crt(keyboard);
  Console console(crt);
  InitScreen(console);
  keyboard.PressExtended(dos_key::kUp);
  keyboard.PressKey(dos_key::kEnter);
  keyboard.PressKey('j');
  keyboard.PressKey(dos_key::kEsc);
  std::vector<std::string> bindings = CastleBindings();
  EXPECT_ANY_THROW(EditKeyBindings(console, bindings, dir_ / "BrlkExec.cfg", Place("castle.blx")));
  EXPECT_FALSE(test::PathExists(dir_ / "BLDOSRT.KEY"));
  std::vector<std::string> plain = {"echo plain"};
  EditKeyBindings(console, plain, dir_ / "BrlkExec.cfg", Place("castle.blx"));
  EXPECT_EQ(Cfg(), "echo plain\r\n");
  EXPECT_FALSE(test::PathExists(dir_ / "BLDOSRT.KEY"));
}

TEST_F(KeyChoicesTest, AFileThatIsNoChoicesFileStartsFromThePackagesKeysAndIsReplacedWhole) {
  for (const std::string& content :
       {std::string("package castle.blx\r\nkey j\r\n"), std::string("key j\r\nkey k\r\n"),
        std::string("\x01\x02 binary \xFF\r\npackage\r\n"), std::string()}) {
    test::WriteFile(dir_ / "BLDOSRT.KEY", content);
    EXPECT_EQ(Edit("castle.blx", CastleBindings()), (std::vector<std::string>{"          f", "          g"}));
    EXPECT_EQ(LoadKeyChoices(Place("castle.blx"),
                             BindingsFingerprint({{"f", "Flash the light", "impulse 100"}, {"g", "Grab", "impulse 101"}}),
                             2),
              (std::vector<std::string>{"f", "g"}));
  }
}

TEST_F(KeyChoicesTest, AChoicesFileThatCannotBeReplacedIsAnIoError) {
  test::MakeDirs(dir_ / "BLDOSRT.KEY");
  EXPECT_THROW(SaveKeyChoices(Place("castle.blx"), "0", {"j"}), IoError);
}

}  // namespace
}  // namespace bldosrt
