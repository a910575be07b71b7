#pragma once

// What the Windows sample's stand-ins for the engine and the map tools share: they say what the
// real program would do, one line each, in the words of the POSIX sample's stand-ins.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace stand_in {

// The arguments after the program's name, joined by blanks.
inline std::string Arguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) joined += (i > 1 ? " " : "") + std::string(argv[i]);
  return joined;
}

inline std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Says one line as the stand-in `program` and ends with code 0.
inline int Say(const char* program, const std::string& what) {
  std::printf("%s (stand-in): %s\n", program, what.c_str());
  return 0;
}

}  // namespace stand_in
