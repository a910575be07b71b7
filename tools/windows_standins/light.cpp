// light.exe of the Windows sample: says what it would light.
#include "stand_in.h"

int main(int argc, char** argv) {
  return stand_in::Say("light", "would light " + stand_in::Arguments(argc, argv) + ".bsp");
}
