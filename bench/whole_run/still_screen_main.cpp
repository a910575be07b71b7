// The program as it was before the screen was drawn during work: drawn only at the waits for a
// key and at the end. The whole-run benchmark's baseline; never installed.
#include "driver/program_main.h"

int main(int argc, char** argv) {
  return bldosrt::ProgramMain(argc, argv, bldosrt::TerminalOptions{.draw_during_work = false});
}
