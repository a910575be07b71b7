#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/memory_terminal.h"
#include "platform/terminal.h"

namespace bldosrt::test {

// A keyboard that the player uses over time. Each press is a burst of DOS key codes that arrive
// together (an extended key's two codes, keys typed ahead): while the program reads a burst, the
// rest of it is waiting, and the next burst arrives only when the program waits for a key. The
// screen that the player saw is kept for every burst.
class ScriptedKeyboard : public Terminal {
 public:
  void Press(std::vector<int> codes) {
    for (int code : codes) keys_.push_back({code, bursts_});
    ++bursts_;
  }
  void PressKey(int key) { Press({key}); }
  void PressExtended(int scan_code) { Press({dos_key::kExtended, scan_code}); }
  // Each character of the text as its own press.
  void Type(std::string_view text) {
    for (char c : text) PressKey(static_cast<unsigned char>(c));
  }

  void Show(const TextScreen& screen) override { shown_ = screen; }
  int ReadKey() override {
    if (keys_.empty()) throw KeyScriptExhausted();
    const Key key = keys_.front();
    keys_.pop_front();
    if (key.burst != current_burst_) {
      current_burst_ = key.burst;
      screens_.push_back(shown_);
    }
    return key.code;
  }
  bool KeyWaiting() override { return !keys_.empty() && keys_.front().burst == current_burst_; }
  void Bell() override { ++bells_; }
  void Finish(const TextScreen& screen) override { shown_ = screen; }

  // Presses made so far; the index of the next press.
  int Bursts() const { return bursts_; }
  // The screen shown when the program read the first key of press `index` (counted from 0).
  const TextScreen& ScreenAt(int index) const { return screens_.at(static_cast<std::size_t>(index)); }
  std::size_t KeysLeft() const { return keys_.size(); }
  int Bells() const { return bells_; }

 private:
  struct Key {
    int code;
    int burst;
  };
  std::deque<Key> keys_;
  int bursts_ = 0;
  int bells_ = 0;
  int current_burst_ = -1;
  TextScreen shown_;
  std::vector<TextScreen> screens_;
};

}  // namespace bldosrt::test
