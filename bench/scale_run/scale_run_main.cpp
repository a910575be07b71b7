// Whole runs of build/bldosrt on the benchmark packages of scales x1, x4 and x16 (and x64 with
// --x64), each in a pseudo-terminal of 80 x 25 that this program reads as a terminal would,
// pressing Enter where the player would: at "GO !" (the log) and at "Launch Quake" (the key
// bindings). In the same run it times the I/O floor of each scale: reading every byte that the
// run reads and writing as many bytes as the run writes. It prints one table per build:
//
//   scale  in MB  out MB  time s  floor s  ratio  cpu s  s per x1  peak MB  anon MB  first screen ms
//
// time is the wall time from the start of the process to its end, the two key presses included
// (they are sent as soon as the screen asks for them); floor is the I/O floor timed right after
// that run; cpu is the program's user and system time; peak is its own VmHWM (read from /proc
// while it waits for each key, so the harness's memory never counts); anon is the highest
// RssAnon seen, sampled at every screen update and at the prompts: the heap and stacks alone,
// without the pages of the program and its libraries that VmHWM counts too; first screen is the
// time from the start of the process to the banner on the terminal. Each figure is the median of
// the runs.
//
// The packages are written afresh into DIRECTORY/x1, x4, x16 (x64) and removed after their runs
// (over 3 GB at x16 and 10 GB at x64 with what the runs write) unless --keep is given; a scale
// that the free disk cannot hold is refused before it is written.
//
// --binary runs another build of the program on the same packages; given more than once, the
// builds take turns on each package, for tables before and after a change from one session.
//
//   bldosrt_scale_run [--runs N] [--keep] [--x64] [--data DIRECTORY] [--binary PATH]... [SCALE...]
//                                                                  (default: 3 runs of 1 4 16)
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../pty_run.h"
#include "bench_package/bench_installation.h"
#include "support/package_builder.h"

namespace bldosrt::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct RunFigures {
  double wall_s = 0;
  double cpu_s = 0;
  double first_screen_ms = -1;
  double peak_mb = 0;
  double anon_mb = 0;  // the highest RssAnon seen
  int exit_code = -1;
  std::string problem;  // what went wrong, empty for a good run
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A field of the program's /proc status in MB (VmHWM, RssAnon); 0 when it cannot be read.
double StatusMegabytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == field + ":") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
  }
  return 0;
}

// One run from a cleared working directory and a fresh BLDOSRT~.BAT.
RunFigures TimeRun(const BenchInstallation& installation, const std::string& binary) {
  RunFigures figures;
  fs::remove_all(installation.quake + "/BrlkExec");
  test::WriteFile(installation.root + "/BLDOSRT~.BAT", "@echo off\r\n");
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    figures.problem = "no pseudo-terminal";
    return figures;
  }
  const std::string slave_name = ptsname(master);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) bench::ExecOnTerminal(slave_name.c_str(), installation.root, binary, installation.package);
  std::string recent;  // the end of what came so far, for texts split between two reads
  int answered = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // Long enough for a run that the kernel holds back while it writes back what the run wrote.
    if (poll(&ready, 1, 600000) <= 0) {
      figures.problem = "the program stopped sending";
      kill(child, SIGKILL);
      break;
    }
    const ssize_t got = read(master, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program has ended and closed the terminal
    recent = recent.substr(recent.size() > 64 ? recent.size() - 64 : 0) + std::string(buffer.data(), got);
    // The anonymous memory has no peak of its own in /proc: it is sampled at every screen update
    // (at least every 30 ms while the program works) and at the prompts.
    figures.anon_mb = std::max(figures.anon_mb, StatusMegabytes(child, "RssAnon"));
    if (figures.first_screen_ms < 0 && recent.find("BRIMLOCK") != std::string::npos) {
      figures.first_screen_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (recent.find("ERROR") != std::string::npos) {
      // The program waits for Esc now; the run is over.
      figures.problem = "the log shows an error";
      kill(child, SIGKILL);
      break;
    }
    const char* const wanted = answered == 0 ? "GO !" : "Launch Quake";
    if (answered < 2 && recent.find(wanted) != std::string::npos) {
      figures.peak_mb = std::max(figures.peak_mb, StatusMegabytes(child, "VmHWM"));
      if (write(master, "\r", 1) == 1) ++answered;
      recent.clear();
    }
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  figures.wall_s = Seconds(Clock::now() - start);
  figures.cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                  usage.ru_stime.tv_usec / 1e6;
  figures.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  if (figures.problem.empty() && figures.exit_code != 0) {
    figures.problem = "exit code " + std::to_string(figures.exit_code);
  }
  if (figures.problem.empty() && answered < 2) figures.problem = "the screen never asked for both keys";
  return figures;
}

std::uintmax_t TreeBytes(const std::string& directory) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

std::uintmax_t InputBytes(const BenchInstallation& installation) {
  std::uintmax_t bytes = 0;
  for (const std::string& input : installation.inputs) bytes += fs::file_size(input);
  return bytes;
}

// The I/O floor: every input file read whole in 64 KB blocks, and `output_bytes` written into a
// fresh file in the same file system, from the same buffer.
double TimeFloor(const BenchInstallation& installation, std::uintmax_t output_bytes) {
  const std::string output = installation.root + "/floor.out";
  fs::remove(output);
  std::vector<char> block(1 << 16);
  const Clock::time_point start = Clock::now();
  for (const std::string& input : installation.inputs) {
    const int fd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && read(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) close(fd);
  }
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  for (std::uintmax_t left = output_bytes; fd >= 0 && left > 0;) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
    const ssize_t wrote = write(fd, block.data(), chunk);
    if (wrote <= 0) break;
    left -= static_cast<std::uintmax_t>(wrote);
  }
  if (fd >= 0) close(fd);
  const double seconds = Seconds(Clock::now() - start);
  fs::remove(output);
  return seconds;
}

// The installation of a scale, written afresh: the generator takes a few seconds even at x16,
// and a stored one could come from an older generator.
BenchInstallation Installation(const std::string& data, int scale) {
  const std::string root = data + "/x" + std::to_string(scale);
  fs::remove_all(root);
  std::printf("writing the x%d package into %s...\n", scale, root.c_str());
  std::fflush(stdout);
  return WriteBenchInstallation(root, ScaleOf(scale));
}

// The disk that one scale step takes: its inputs, what a run writes (or the floor as much), and
// some room.
constexpr double kDiskPerStepMb = 170;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace
}  // namespace bldosrt::bench

int main(int argc, char** argv) {
  using namespace bldosrt::bench;
  int runs = 3;
  bool keep = false;
  std::string data = BLDOSRT_BENCH_DATA;
  std::vector<std::string> binaries;
  std::vector<int> scales;
  bool x64 = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--binary" && i + 1 < argc) {
      binaries.push_back(fs::absolute(argv[++i]).string());
    } else if (argument == "--keep") {
      keep = true;
    } else if (argument == "--x64") {
      x64 = true;
    } else if (argument == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (std::atoi(argv[i]) > 0) {
      scales.push_back(std::atoi(argv[i]));
    } else {
      std::fprintf(stderr, "usage: bldosrt_scale_run [--runs N] [--keep] [--x64] [--data DIRECTORY] [--binary PATH]... "
                           "[SCALE...]\n");
      return 2;
    }
  }
  if (binaries.empty()) binaries.push_back(BLDOSRT_BINARY);
  if (scales.empty()) scales = {1, 4, 16};
  if (x64 && std::find(scales.begin(), scales.end(), 64) == scales.end()) scales.push_back(64);
  struct Row {
    int scale;
    double in_mb, out_mb, time_s, floor_s, cpu_s, peak_mb, anon_mb, first_screen_ms;
  };
  std::vector<std::vector<Row>> rows(binaries.size());
  for (const int scale : scales) {
    fs::create_directories(data);
    const double free_mb = static_cast<double>(fs::space(data).available) / 1e6;
    if (free_mb < kDiskPerStepMb * scale) {
      std::fprintf(stderr, "x%d needs about %.0f MB of free disk in %s, and %.0f MB are free\n", scale,
                   kDiskPerStepMb * scale, data.c_str(), free_mb);
      return 1;
    }
    const BenchInstallation installation = Installation(data, scale);
    std::vector<std::vector<RunFigures>> figures(binaries.size());
    std::vector<std::vector<double>> floors(binaries.size());
    std::uintmax_t out_bytes = 0;
    // The builds take turns run by run, so that a change in the machine's load falls on all alike.
    for (int run = 0; run < runs; ++run) {
      for (std::size_t b = 0; b < binaries.size(); ++b) {
        RunFigures figure = TimeRun(installation, binaries[b]);
        if (!figure.problem.empty()) {
          std::fprintf(stderr, "x%d run %d of %s: %s\n", scale, run + 1, binaries[b].c_str(), figure.problem.c_str());
          return 1;
        }
        const std::uintmax_t out = TreeBytes(installation.quake + "/BrlkExec");
        out_bytes = out;
        // What the run wrote goes before the floor writes as much again, so that a large scale
        // needs room for its outputs once (10 GB at x64 with its inputs), unless it is kept.
        if (!keep) fs::remove_all(installation.quake + "/BrlkExec");
        floors[b].push_back(TimeFloor(installation, out));
        std::printf("  x%d run %d (%s): %.3f s (floor %.3f s), cpu %.3f s, peak %.2f MB, anon %.2f MB, "
                    "first screen %.1f ms\n",
                    scale, run + 1, binaries[b].c_str(), figure.wall_s, floors[b].back(), figure.cpu_s,
                    figure.peak_mb, figure.anon_mb, figure.first_screen_ms);
        std::fflush(stdout);
        figures[b].push_back(figure);
      }
    }
    for (std::size_t b = 0; b < binaries.size(); ++b) {
      const auto median_of = [&](double RunFigures::*field) {
        std::vector<double> values;
        for (const RunFigures& figure : figures[b]) values.push_back(figure.*field);
        return Median(values);
      };
      rows[b].push_back(Row{scale, static_cast<double>(InputBytes(installation)) / 1e6,
                            static_cast<double>(out_bytes) / 1e6,
                            median_of(&RunFigures::wall_s), Median(floors[b]), median_of(&RunFigures::cpu_s),
                            median_of(&RunFigures::peak_mb), median_of(&RunFigures::anon_mb),
                            median_of(&RunFigures::first_screen_ms)});
    }
    if (!keep) fs::remove_all(installation.root);
  }
  for (std::size_t b = 0; b < binaries.size(); ++b) {
    std::printf("\n%s, medians of %d runs:\n", binaries[b].c_str(), runs);
    std::printf("%5s %8s %8s %8s %8s %6s %7s %9s %8s %8s %16s\n", "scale", "in MB", "out MB", "time s", "floor s",
                "ratio", "cpu s", "s per x1", "peak MB", "anon MB", "first screen ms");
    for (const Row& row : rows[b]) {
      std::printf("%4dx %8.1f %8.1f %8.3f %8.3f %6.2f %7.3f %9.3f %8.2f %8.2f %16.1f\n", row.scale, row.in_mb,
                  row.out_mb, row.time_s, row.floor_s, row.time_s / row.floor_s, row.cpu_s, row.time_s / row.scale,
                  row.peak_mb, row.anon_mb, row.first_screen_ms);
    }
  }
  return 0;
}
