/*
 * Serves scripted input from two independent queues, oldest first; running out of keys throws,
 * while running out of make codes gives nothing.
 */
#include "platform/memory_terminal.h"

namespace bldosrt {

void MemoryTerminal::PushText(std::string_view text) {
  // The cast keeps characters above 127 from becoming negative key codes.
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

int MemoryTerminal::ReadKey() {
  if (keys_.empty()) throw KeyScriptExhausted();
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<int> MemoryTerminal::ReadMakeCode() {
  if (make_codes_.empty()) return std::nullopt;
  const int code = make_codes_.front();
  make_codes_.pop_front();
  return code;
}

}  // namespace bldosrt
