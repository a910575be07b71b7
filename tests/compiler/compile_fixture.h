#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile_patches.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::test {

// A compilation in a temporary directory, current while the test runs (the compiler's work
// files go there): a base program, patches, and the new progs.dat read back.
class CompileTest : public ::testing::Test {
 protected:
  CompileTest() : chdir_(dir_.Path()), crt_(terminal_), console_(crt_) { InitScreen(console_); }

  std::string Out() const { return dir_ / "out/progs.dat"; }

  // Compiles the patches (named p1, p2, ...) onto the base program written to base.dat.
  void Run(const Bytes& base, const std::vector<std::string>& texts, std::int16_t first_impulse = 100) {
    MakeDirs(dir_ / "out");
    std::filesystem::remove(Out());
    WriteFile(dir_ / "base.dat", base);
    for (const std::string& text : texts) patches_.push_back({"p" + std::to_string(patches_.size() + 1), text});
    ReadStream source;
    ASSERT_TRUE(source.Open(dir_ / "base.dat"));
    CompilePatches(console_, patches_, source, Out(), bindings_, first_impulse);
  }

  // Compiles and reads the result back.
  ProgsFile Compiled(const Bytes& base, const std::vector<std::string>& texts, std::int16_t first_impulse = 100) {
    Run(base, texts, first_impulse);
    return ReadProgs(ReadFile(Out()));
  }

  // Compiles patches that must fail; gives the fatal message. Esc answers the error's browse.
  std::string Failure(const Bytes& base, const std::vector<std::string>& texts) {
    terminal_.PushKeys({27});
    EXPECT_THROW(Run(base, texts), EndRunRequest);
    EXPECT_FALSE(PathExists(Out())) << "no progs.dat after a failure";
    EXPECT_EQ(WorkFilesLeft(), 0) << "work files left behind";
    if (console_.log.lines.empty()) return "";
    return console_.log.lines.back().substr(1);
  }

  // The body of the last function that the patches define, without its closing OP_DONE.
  static std::vector<Statement> LastBody(const ProgsFile& program) {
    const auto& function = program.functions.back();
    std::vector<Statement> body(program.statements.begin() + function.first_statement, program.statements.end());
    EXPECT_FALSE(body.empty());
    EXPECT_EQ(body.back(), Statement{});
    body.pop_back();
    return body;
  }

  // The offset of a global by its definition's name.
  static std::uint16_t G(const ProgsFile& program, std::string_view name) {
    const std::optional<Def> def = program.FindDef(name);
    EXPECT_TRUE(def.has_value()) << name;
    return def ? def->offset : 0;
  }

  static std::string Error(int number) { return "Sorry, a compile error occured (#" + std::to_string(number) + ")"; }

  int WorkFilesLeft() const {
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().rfind("~progs", 0) == 0) ++left;
    }
    return left;
  }

  TempDir dir_;
  ScopedChdir chdir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  PatchList patches_;
  std::vector<std::string> bindings_;
};

// Compiles a function t after the test's declarations; the expected statements name the globals
// of the compiled program, so the body is compiled before they are looked up.
#define EXPECT_BODY(text, expected)                  \
  do {                                               \
    const std::vector<Statement> body_ = Body(text); \
    EXPECT_EQ(body_, expected) << (text);            \
  } while (0)

class BodyTest : public CompileTest {
 protected:
  explicit BodyTest(std::string declarations) : declarations_(std::move(declarations)) {}

  // The statements of "void() t = " + the body + ";".
  std::vector<Statement> Body(const std::string& body) {
    patches_.clear();
    out_ = Compiled(base_, {declarations_ + "void() t = " + body + ";"});
    // The first global that the body itself allocates: behind the declarations and t's own.
    next_ = static_cast<std::uint16_t>(G(out_, "t") + 1);
    return LastBody(out_);
  }
  std::string Fails(const std::string& body) {
    patches_.clear();
    return Failure(base_, {declarations_ + "void() t = " + body + ";"});
  }
  std::uint16_t g(std::string_view name) const { return G(out_, name); }
  // The global that the body allocated n-th (from 0): literals and temporaries in order.
  std::uint16_t Nth(int n) const { return static_cast<std::uint16_t>(next_ + n); }

  std::string declarations_;
  Bytes base_ = QuakeLikeBase().Build();
  ProgsFile out_;
  std::uint16_t next_ = 0;
};

// The statements that a compilation appended to the base program.
inline std::vector<Statement> NewStatements(const ProgsFile& base, const ProgsFile& compiled) {
  return std::vector<Statement>(compiled.statements.begin() + static_cast<std::ptrdiff_t>(base.statements.size()),
                                compiled.statements.end());
}

}  // namespace bldosrt::test
