// Alt with a key, which the terminal sends as Esc and the key together: an extended key that the
// log view and the line input ignore, never the Esc that stops the run.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

class AltKey : public EndToEnd, public ::testing::WithParamInterface<TerminalLocale> {};

TEST_P(AltKey, WithAKeyIsIgnoredByTheLogViewAndALoneEscStillStops) {
  installation_.WriteCastle(30);
  const TextScreen scrolled = BufferScreen(installation_, {"castle"}, {dos_key::kExtended, dos_key::kUp});
  StartProgram({"castle"}, 80, 25, {GetParam().Setting()});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  // Up after them shows that they were read, in order, and changed nothing.
  Tmux().SendKeys({"M-x", "M-Q", "M-1", "M-Enter", "M-Escape", "M-[", "Up"});
  EXPECT_EQ(WaitForScreen(scrolled, 1, TextScreen::kRows, 1, GetParam().glyphs), "");
  EXPECT_FALSE(Program().Exited());
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(installation_.ExitBatch(), std::string(Installation::kExitBatchStart) + "BL.BAT /stop\r\n");
}

TEST_P(AltKey, WithALetterTypesNothingIntoAnAnswer) {
  installation_.WriteBatch(installation_.At("nowhere"));
  installation_.WriteCastle();
  StartProgram({"castle"}, 80, 25, {GetParam().Setting()});
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  const std::string quake = installation_.Quake();
  Tmux().SendText(quake.substr(0, 5));
  Tmux().SendKeys({"M-x", "M-Z"});
  Tmux().SendText(quake.substr(5));
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  EXPECT_NE(ReadText(installation_.At("BL.BAT")).find("set QUAKE=" + quake + "\r\n"), std::string::npos);
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, AltKey, ::testing::ValuesIn(kTerminalLocales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
