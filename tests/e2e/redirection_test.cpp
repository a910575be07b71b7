// A run whose standard input or output is not the terminal, as `bl castle > play.log` makes it:
// the screen and the keys go through the controlling terminal; without one, the run ends at once
// with one line on stderr.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

struct RedirectionCase {
  const char* name;
  const char* redirection;  // relative to the installation's directory
};

void PrintTo(const RedirectionCase& c, std::ostream* out) { *out << c.name; }

class Redirected : public EndToEnd,
                   public ::testing::WithParamInterface<std::tuple<RedirectionCase, TerminalLocale>> {};

TEST_P(Redirected, TheScreenAndTheKeysUseTheControllingTerminal) {
  const auto& [c, locale] = GetParam();
  installation_.WriteCastle();
  const TextScreen buffer = BufferScreen(installation_, {"castle"});
  const TextScreen last = BufferScreen(installation_, {"castle"}, {13});
  StartProgram({"castle"}, 80, 25, {locale.Setting()}, c.redirection);
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForScreen(buffer, 1, TextScreen::kRows, 1, locale.glyphs), "");
  EXPECT_EQ(Cursor(), CursorOf(buffer));
  Tmux().SendKeys({"Down", "Up", "Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_EQ(installation_.ExitBatch(),
            std::string(Installation::kExitBatchStart) + "BL.BAT /b castle /q +map castle\r\n");
  // The last screen stays on the terminal, and nothing of it went to the redirected output.
  ASSERT_TRUE(Tmux().WaitForText(TmuxSession::kPromptMark));
  EXPECT_EQ(CompareWithScreen(Tmux().Capture(), last, 1, 24, 1, locale.glyphs), "");
  if (PathExists(installation_.At("play.log"))) {
    EXPECT_EQ(ReadText(installation_.At("play.log")), "");
  }
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Redirected,
                         ::testing::Combine(::testing::Values(RedirectionCase{"OutputToAFile", "> play.log"},
                                                              RedirectionCase{"InputFromDevNull", "< /dev/null"},
                                                              RedirectionCase{"Both", "> play.log < /dev/null"},
                                                              RedirectionCase{"OutputToAPipe",
                                                                              "2>&1 | cat > play.log"}),
                                            ::testing::ValuesIn(kTerminalLocales)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(EndToEnd, WithoutAControllingTerminalTheRunEndsAtOnceWithCodeTwo) {
  installation_.WriteCastle();
  ScopedChdir chdir(installation_.Root());
  // setsid: a session of its own, which has no controlling terminal.
  const ProgramResult result = RunProgram({"setsid", "-w", "sh", "-c", "exec \"$0\" castle 2>&1", BLDOSRT_BINARY});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output, "bldosrt: the terminal: not a terminal\n");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  EXPECT_FALSE(PathExists(installation_.Quake() + "/BrlkExec"));
}

}  // namespace
}  // namespace bldosrt::test
