#include "platform/memory_terminal.h"

namespace bldosrt {

void MemoryTerminal::PushText(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

int MemoryTerminal::ReadKey() {
  if (keys_.empty()) throw KeyScriptExhausted();
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace bldosrt
