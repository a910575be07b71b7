// The ways out that do not pass through EndRun: an unrecoverable I/O error and signals. Each
// leaves no exit line and gives the terminal back in its normal state.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/e2e_fixture.h"

namespace bldosrt::test {
namespace {

TEST_F(EndToEnd, AFailedRewriteOfBlBatIsReportedOnStderrWithCodeTwoAndNoExitLine) {
  // BL.BAT names no Quake directory, so the answer must be written back; BL.BAK is a directory
  // with a file in it, which deleting cannot remove, so the new BL.BAT cannot be written as it.
  installation_.WriteBatch(installation_.At("nowhere"));
  const std::string batch = ReadText(installation_.At("BL.BAT"));
  MakeDirs(installation_.At("BL.BAK"));
  WriteFile(installation_.At("BL.BAK/keep"), "keep");
  installation_.WriteCastle();
  const TextScreen question = BufferScreen(installation_, {"castle"});
  StartProgram({"castle"});
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  EXPECT_EQ(WaitForScreen(question), "");
  EXPECT_EQ(Cursor(), CursorOf(question));

  Tmux().SendText(installation_.Quake());
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 2);
  EXPECT_EQ(Program().Stderr(), "bldosrt: creating BL.BAK: Is a directory\n");
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  EXPECT_EQ(ReadText(installation_.At("BL.BAT")), batch);
  ExpectTerminalGivenBack();
}

struct SignalCase {
  const char* name;
  int signal_number;
  const char* key;  // sent as a key when the terminal raises it, else sent with kill
  const char* redirection = "";  // the screen then goes through /dev/tty
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class Signals : public EndToEnd, public ::testing::WithParamInterface<std::tuple<SignalCase, TerminalLocale>> {};

TEST_P(Signals, EndTheProgramAndGiveTheTerminalBack) {
  const auto& [c, locale] = GetParam();
  installation_.WriteCastle();
  StartProgram({"castle"}, 80, 25, {locale.Setting()}, c.redirection);
  ASSERT_TRUE(WaitForAlternateScreen());
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  if (c.key != nullptr) {
    Tmux().SendKeys({c.key});
  } else {
    const int pid = Program().ProcessId();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal_number), 0);
  }
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 128 + c.signal_number);
  EXPECT_EQ(installation_.ExitBatch(), Installation::kExitBatchStart);
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Signals,
                         ::testing::Combine(::testing::Values(SignalCase{"CtrlC", SIGINT, "C-c"},
                                                              SignalCase{"Term", SIGTERM, nullptr},
                                                              SignalCase{"Hangup", SIGHUP, nullptr},
                                                              SignalCase{"CtrlBackslash", SIGQUIT, "C-\\"},
                                                              SignalCase{"CtrlCRedirected", SIGINT, "C-c",
                                                                         "> play.log < /dev/null"},
                                                              SignalCase{"TermRedirected", SIGTERM, nullptr,
                                                                         "> play.log"}),
                                            ::testing::ValuesIn(kTerminalLocales)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace bldosrt::test
