#pragma once

#include <deque>
#include <optional>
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

// A terminal in memory for tests: keys come from a script, the shown screen is kept and the
// drawings are counted. Its clock stands still unless a test moves it, by hand or by a step that
// each reading of it adds.
class MemoryTerminal : public Terminal {
 public:
  // Queues DOS key codes (an extended key as 0 and its scan code).
  void PushKeys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  void PushText(std::string_view text);
  void PushExtended(int scan_code) { PushKeys({0, scan_code}); }
  // Queues keys known by their make codes, as a terminal that knows scan codes gives them to
  // ReadMakeCode; without them ReadMakeCode gives nothing and the keys are DOS keys.
  void PushMakeCodes(std::initializer_list<int> codes) { make_codes_.insert(make_codes_.end(), codes); }

  void Show(const TextScreen& screen) override {
    if (!first_shown_) first_shown_ = screen;
    shown_ = screen;
    ++shows_;
  }
  Clock::time_point Now() override {
    now_ += clock_step_;
    return now_;
  }
  void AdvanceClock(Clock::duration by) { now_ += by; }
  void SetClockStep(Clock::duration step) { clock_step_ = step; }
  int ReadKey() override;
  bool KeyWaiting() override { return !keys_.empty(); }
  std::optional<int> ReadMakeCode() override;
  void Bell() override { ++bells_; }
  void Finish(const TextScreen& screen) override {
    shown_ = screen;
    finished_ = true;
  }

  int Bells() const { return bells_; }
  bool Finished() const { return finished_; }
  const TextScreen& Shown() const { return shown_; }
  // The first screen drawn, if any.
  const std::optional<TextScreen>& FirstShown() const { return first_shown_; }
  // The drawings so far, Finish's not counted.
  int Shows() const { return shows_; }
  std::size_t KeysLeft() const { return keys_.size(); }
  std::size_t MakeCodesLeft() const { return make_codes_.size(); }

 private:
  std::deque<int> keys_;
  std::deque<int> make_codes_;
  TextScreen shown_;
  std::optional<TextScreen> first_shown_;
  int shows_ = 0;
  Clock::time_point now_{};
  Clock::duration clock_step_{};
  int bells_ = 0;
  bool finished_ = false;
};

}  // namespace bldosrt
