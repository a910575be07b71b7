#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace bldosrt {

// Thrown when a test's key script runs out while the program waits for a key.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

// A terminal in memory for tests: keys come from a script, the shown screen is kept.
class MemoryTerminal : public Terminal {
 public:
  // Queues DOS key codes (an extended key as 0 and its scan code).
  void PushKeys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  void PushText(std::string_view text);
  void PushExtended(int scan_code) { PushKeys({0, scan_code}); }

  void Show(const TextScreen& screen) override {
    shown_ = screen;
    ++shows_;
  }
  int ReadKey() override;
  bool KeyWaiting() override { return !keys_.empty(); }
  void Bell() override { ++bells_; }
  void Finish(const TextScreen& screen) override {
    shown_ = screen;
    finished_ = true;
  }

  int Bells() const { return bells_; }
  bool Finished() const { return finished_; }
  const TextScreen& Shown() const { return shown_; }
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<int> keys_;
  TextScreen shown_;
  int shows_ = 0;
  int bells_ = 0;
  bool finished_ = false;
};

}  // namespace bldosrt
