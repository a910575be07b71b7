// quake.exe of the Windows sample: says how it was started and which key bindings it would
// execute from BrlkExec\BrlkExec.cfg (it starts in the Quake directory, as BL.BAT starts it).
#include <sstream>

#include "stand_in.h"

int main(int argc, char** argv) {
  stand_in::Say("quake", "would start " + stand_in::Arguments(argc, argv));
  std::istringstream config(stand_in::FileText("BrlkExec\\BrlkExec.cfg"));
  for (std::string line; std::getline(config, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    stand_in::Say("quake", "BrlkExec.cfg: " + line);
  }
  return 0;
}
