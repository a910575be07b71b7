// The bash completion of dist/completion/bl, in a bash started for it: package names from the
// *.blx files of the current directory (letter case ignored) and the options of bl and bldosrt.
#include <gtest/gtest.h>

#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

const std::string kCompletion = std::string(BLDOSRT_SOURCE_DIR) + "/dist/completion/bl";

// Completes the last of `words` as bash would on Tab: the function that `complete -p` names for
// the command, with COMP_WORDS and COMP_CWORD set, in the locale `locale`; its offers one per
// line, sorted.
std::string Complete(const std::string& directory, const std::vector<std::string>& words,
                     const std::string& locale = "C.UTF-8") {
  const std::string script =
      "cd \"$1\" && . \"$2\" && shift 2 && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && "
      "COMP_LINE=\"$*\" && COMP_POINT=${#COMP_LINE} && "
      "function=$(complete -p \"$1\" | sed 's/.* -F \\([^ ]*\\) .*/\\1/') && \"$function\" && "
      "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
  std::vector<std::string> argv = {"/usr/bin/env", "LC_ALL=" + locale, "/bin/bash", "--norc", "--noprofile", "-c",
                                   script, "bash", directory, kCompletion};
  argv.insert(argv.end(), words.begin(), words.end());
  const ProgramResult result = RunProgram(argv);
  return result.exit_code == 0 ? result.output : "(bash failed)";
}

TEST(Completion, OffersThePackagesOfTheDirectoryAndTheOptions) {
  TempDir dir;
  for (const char* name : {"castle.blx", "Cavern.BLX", "tower.Blx", "odd name.blx", "it's.blx", "notes.txt", "blx"}) {
    WriteFile(dir / name, std::string());
  }
  MakeDirs(dir / "cellar.blx");  // a directory is no package
  const struct {
    std::vector<std::string> words;
    std::string offers;
  } cases[] = {
      {{"bl", ""}, "Cavern\ncastle\nit\\'s\ntower\n"},
      {{"bl", "ca"}, "Cavern\ncastle\n"},
      {{"bl", "CA"}, "Cavern\ncastle\n"},
      {{"bl", "T"}, "tower\n"},
      {{"bl", "x"}, "\n"},
      {{"bl", "-"}, "--help\n--info\n--map\n--texture-list\n"},
      {{"bl", "--i"}, "--info\n"},
      {{"bl", "castle", "to"}, "tower\n"},
      {{"bl", "castle", "-"}, "--\n"},
      {{"bl", "castle", "--", "+sk"}, "\n"},
      {{"bl", "--map", "c"}, "\n"},
      {{"bl", "--map", "tower", "c"}, "Cavern\ncastle\n"},
      {{"bl", "--info", "c"}, "Cavern\ncastle\n"},
      {{"bl", "--info", "-"}, "\n"},
      {{"bl", "--texture-list", ""}, "\n"},
      {{"bldosrt", "-"}, "--help\n--json\n--list\n--version\n"},
      {{"bldosrt", "--list", "-"}, "--json\n"},
      {{"bldosrt", "--json", "-"}, "--list\n"},
      {{"bldosrt", "--list", "--json", "cav"}, "Cavern\n"},
      {{"bldosrt", "--list", "--json", "-"}, "\n"},
      {{"bldosrt", "to"}, "tower\n"},
      {{"bldosrt", "--version", ""}, "\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += "[" + word + "]";
    EXPECT_EQ(Complete(dir.Path(), c.words), c.offers) << line;
  }
}

// Every offer is a name that bl finds the file by: a name with a "." of its own gets no .blx
// added, so it is offered whole; a name that code page 437 cannot hold is not offered at all.
TEST(Completion, OffersEachPackageInTheFormThatFindsIt) {
  TempDir dir;
  for (const char* name : {"castle-1.0.blx", "Castle.blx", "v1.2.BLX", "café.blx", "paweł.blx", "日本.blx"}) {
    WriteFile(dir / name, std::string());
  }
  const struct {
    std::vector<std::string> words;
    std::string locale;
    std::string offers;
  } cases[] = {
      {{"bl", ""}, "C.UTF-8", "Castle\ncaf\303\251\ncastle-1.0.blx\nv1.2.BLX\n"},
      {{"bl", "castle-"}, "C.UTF-8", "castle-1.0.blx\n"},
      {{"bl", "V1"}, "C.UTF-8", "v1.2.BLX\n"},
      {{"bl", "p"}, "C.UTF-8", "\n"},
      {{"bldosrt", "caf"}, "C.UTF-8", "caf\303\251\n"},
      // Where bash counts bytes, a character beyond ASCII cannot be told from another.
      {{"bl", ""}, "C", "Castle\ncastle-1.0.blx\nv1.2.BLX\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += "[" + word + "]";
    EXPECT_EQ(Complete(dir.Path(), c.words, c.locale), c.offers) << line << " in " << c.locale;
  }
}

}  // namespace
}  // namespace bldosrt::test
