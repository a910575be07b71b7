// vis.exe of the Windows sample: says what it would compute.
#include "stand_in.h"

int main(int argc, char** argv) {
  return stand_in::Say("vis", "would compute what can be seen from where in " + stand_in::Arguments(argc, argv) + ".bsp");
}
