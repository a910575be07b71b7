#include "driver/program_main.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "driver/listing_main.h"
#include "driver/run_main.h"
#include "driver/usage.h"
#include "platform/command_line.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/io_error.h"
#include "platform/process_signals.h"

namespace bldosrt {
namespace {

// Arguments are separated by blanks or control characters, with no quoting.
std::vector<std::string> SplitArguments(const std::vector<std::string>& host_arguments) {
  std::vector<std::string> arguments;
  for (const std::string& host_argument : host_arguments) {
    std::string current;
    for (const char c : host_argument) {
      if (static_cast<unsigned char>(c) <= 32) {
        if (!current.empty()) arguments.push_back(std::move(current));
        current.clear();
      } else {
        current += c;
      }
    }
    if (!current.empty()) arguments.push_back(std::move(current));
  }
  return arguments;
}

}  // namespace

int ProgramMain(int argc, char** argv, const TerminalOptions& terminal_options) {
  const std::vector<std::string> arguments = SplitArguments(CommandLineArguments(argc, argv));
  if (const auto information = InformationRequested(arguments)) {
    std::fputs(information->c_str(), stdout);
    return 0;
  }
  IgnoreFileSizeLimitSignal();
  if (ListingRequested(arguments)) {
    const ListingResult listing = RunListing(arguments);
    std::fputs(listing.output.c_str(), stdout);
    std::fputs(listing.errors.c_str(), stderr);
    return listing.exit_code;
  }
  std::string failure;
  try {
    const std::unique_ptr<Terminal> terminal = OpenPlayerTerminal(terminal_options);
    return RunMain(*terminal, arguments);
  } catch (const RunInterrupted& interrupted) {
    return interrupted.exit_code;
  } catch (const IoError& error) {
    failure = error.what();
  } catch (const TerminalError& error) {
    failure = error.what();
  } catch (const std::exception& error) {
    // Anything else (memory exhausted, ...) still leaves the terminal restored and says why.
    failure = std::string("the run: ") + error.what();
  }
  // The terminal is restored by now; the report shows every byte as a glyph, its names with the
  // host's separators, and a directory kept as host bytes as the screen shows it.
  std::fprintf(stderr, "bldosrt: %s\n", Cp437ToUtf8(ShownText(HostSeparatorsIn(failure))).c_str());
  return 2;
}

}  // namespace bldosrt
