/*
 * Redraws when the screen's revision has moved on and the last drawing is old enough.
 */
#include "platform/terminal.h"

namespace bldosrt {

void Crt::Show() { ShowAt(terminal_.Now()); }

void Crt::Update() {
  if (shown_revision_ == screen_.Revision() || !terminal_.DrawsDuringWork()) return;
  const Terminal::Clock::time_point now = terminal_.Now();
  // Without a revision nothing was drawn yet, so shown_at_ is no time to measure from.
  if (shown_revision_ && now - shown_at_ < kDrawInterval) return;
  ShowAt(now);
}

void Crt::ShowAt(Terminal::Clock::time_point now) {
  terminal_.Show(screen_);
  shown_revision_ = screen_.Revision();
  shown_at_ = now;
}

}  // namespace bldosrt
