#include "pack/quakec_check.h"

#include <algorithm>

#include "compiler/compile_patches.h"
#include "pack/pack_error.h"
#include "platform/dos_files.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"

namespace bldosrt {
namespace {

constexpr int kEsc = 27;

int LineAt(const std::string& text, std::size_t position) {
  const std::size_t end = std::min(position, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The text of the fatal line with which the run stopped.
std::string FatalText(const Console& console) {
  return console.log.lines.empty() ? std::string("the run stopped") : console.log.lines.back().substr(1);
}

}  // namespace

void CheckPatches(const std::vector<PatchSource>& patches, ReadStream& base, const std::string& base_name,
                  std::int16_t first_impulse, const std::string& scratch_path) {
  // The run's compiler reports through the run's screen: here one in memory, whose log tells
  // what stopped it, with Esc waiting for the browse that a fatal error opens.
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  terminal.PushKeys({kEsc});
  PatchList list;
  for (const PatchSource& patch : patches) list.push_back(PatchRecord{patch.entry_name, patch.text});
  std::vector<std::string> bindings;
  std::optional<PatchCompileFault> fault;
  bool stopped = false;  // the run ended on a fatal error, whose text the screen's log holds
  try {
    fault = TryCompilePatches(console, list, base, scratch_path, bindings, first_impulse);
  } catch (const EndRunRequest&) {
    stopped = true;
  } catch (const KeyScriptExhausted&) {
    stopped = true;
  }
  DeleteFile(scratch_path);
  if (stopped) throw PackInputError(base_name, 0, "the patches cannot be compiled onto it: " + FatalText(console));
  if (!fault) return;
  if (!fault->patch || *fault->patch >= patches.size()) {
    // Past the last token: the last patch ended inside something.
    const PatchSource& last = patches.back();
    throw PackInputError(last.file, LineAt(last.text, last.text.size()), fault->message + " at the end of the patches");
  }
  const PatchSource& patch = patches[*fault->patch];
  throw PackInputError(patch.file, LineAt(patch.text, fault->read_position), fault->message);
}

}  // namespace bldosrt
