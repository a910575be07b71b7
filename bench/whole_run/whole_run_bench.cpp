// Whole runs of the program on a large generated package, in a pseudo-terminal of 80 x 25 that
// this program reads as fast as a terminal would: the program with its live screen against the
// same program drawing only at the waits for a key. Each run ends with an Enter typed once the
// screen shows, which the program reads at "GO !". Reported per variant: the median and the
// lowest wall time and CPU time (user + system) of the runs, and for the live screen the time
// from the start of the process to " Working, please wait..." on the terminal. On a machine that
// others share, the lowest times are the ones to compare: interference only ever adds.
//
//   bldosrt_whole_run_bench [MAPS [BRUSHES [RUNS]]]      (default 320 maps of 5000 brushes, 5 runs)
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../pty_run.h"
#include "support/large_package.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using Clock = std::chrono::steady_clock;

struct RunTiming {
  double wall_s = 0;
  double cpu_s = 0;
  double first_screen_ms = -1;  // -1: " Working, please wait..." never came
  double terminal_kb = 0;       // what the program sent to the terminal
  int exit_code = -1;
};

// A Quake directory with an engine and id1, a tool directory with qbsp, BL.BAT naming both,
// BLDOSRT.TEX and BLDOSRT~.BAT.
void WriteInstallation(const std::string& root) {
  for (const std::string dir : {"/quake", "/quake/id1", "/tools"}) mkdir((root + dir).c_str(), 0777);
  for (const std::string program : {"/quake/quake", "/tools/qbsp"}) {
    test::WriteFile(root + program, "#!/bin/sh\n");
    chmod((root + program).c_str(), 0755);
  }
  test::WriteFile(root + "/BL.BAT", "@echo off\r\nset QUAKE=" + root + "/quake\r\nset TOOLDIR=" + root + "/tools\r\n");
  test::WriteFile(root + "/BLDOSRT.TEX", test::TextureListFile({}));
  test::WriteFile(root + "/BLDOSRT~.BAT", "@echo off\r\n");
}

RunTiming TimeRun(const std::string& binary, const std::string& directory) {
  RunTiming timing;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return timing;
  const std::string slave_name = ptsname(master);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) bench::ExecOnTerminal(slave_name.c_str(), directory, binary, "large");
  std::string recent;  // the end of what came so far, for texts split between two reads
  bool answered = false;
  char buffer[65536];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program has ended and closed the terminal
    timing.terminal_kb += got / 1e3;
    recent = recent.substr(recent.size() > 64 ? recent.size() - 64 : 0) + std::string(buffer, got);
    if (timing.first_screen_ms < 0 && recent.find("please wait...") != std::string::npos) {
      timing.first_screen_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (!answered && (timing.first_screen_ms >= 0 || recent.find("GO !") != std::string::npos)) {
      answered = write(master, "\r", 1) == 1;
    }
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  timing.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
  timing.cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                 usage.ru_stime.tv_usec / 1e6;
  timing.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  return timing;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
  const char* label;
  std::string binary;
  std::vector<double> wall, cpu, first_screen;
};

void Report(const Series& series) {
  std::printf("%-14s wall median %.3f s (lowest %.3f)   cpu median %.3f s (lowest %.3f)", series.label,
              Median(series.wall), *std::min_element(series.wall.begin(), series.wall.end()), Median(series.cpu),
              *std::min_element(series.cpu.begin(), series.cpu.end()));
  if (!series.first_screen.empty()) {
    std::printf("   first screen median %.2f ms (highest %.2f)", Median(series.first_screen),
                *std::max_element(series.first_screen.begin(), series.first_screen.end()));
  }
  std::printf("\n");
}

}  // namespace
}  // namespace bldosrt

int main(int argc, char** argv) {
  using namespace bldosrt;
  test::LargePackage shape{320, 5000};
  if (argc > 1) shape.maps = std::atoi(argv[1]);
  if (argc > 2) shape.brushes = std::atoi(argv[2]);
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  test::TempDir dir;
  WriteInstallation(dir.Path());
  test::WriteLargePackage(dir / "large.blx", shape);
  struct stat package {};
  stat((dir / "large.blx").c_str(), &package);
  std::printf("package: %d maps of %d brushes, %.1f MB; %d runs of each variant, alternating\n", shape.maps,
              shape.brushes, package.st_size / 1e6, runs);
  Series live{"live screen", BLDOSRT_BINARY, {}, {}, {}};
  Series still{"still screen", BLDOSRT_STILL_BINARY, {}, {}, {}};
  for (int run = 0; run < runs; ++run) {
    for (Series* series : {&still, &live}) {
      const RunTiming timing = TimeRun(series->binary, dir.Path());
      if (timing.exit_code != 0) {
        std::fprintf(stderr, "%s: the run ended with exit code %d\n", series->label, timing.exit_code);
        return 1;
      }
      std::printf("  run %d %-12s wall %.3f s  cpu %.3f s  %.0f kB to the terminal\n", run + 1, series->label,
                  timing.wall_s, timing.cpu_s, timing.terminal_kb);
      std::fflush(stdout);
      series->wall.push_back(timing.wall_s);
      series->cpu.push_back(timing.cpu_s);
      if (series == &live) series->first_screen.push_back(timing.first_screen_ms);
    }
  }
  Report(still);
  Report(live);
  std::printf("live drawing costs %+.1f%% wall time, %+.1f%% cpu time (medians), %+.1f%% wall time (lowest)",
              (Median(live.wall) / Median(still.wall) - 1) * 100, (Median(live.cpu) / Median(still.cpu) - 1) * 100,
              (*std::min_element(live.wall.begin(), live.wall.end()) /
                   *std::min_element(still.wall.begin(), still.wall.end()) -
               1) * 100);
  std::printf("\n");
  return 0;
}
