#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace bldosrt {

// Thrown by the write that passes the run's OutputBudget.
struct OutputBudgetExceeded {};

// What one run may write into files: no more than kCeiling bytes in all, and no more than
// kPerInputByte times the input it has read so far plus kAllowance. The input is every package
// opened and every file of Quake's data that the run copies from, each counted once at its size.
//
// Entries of a package may share their data (many BSP entries over one name block, texture slots
// naming one record), so a package of a few kilobytes could otherwise write without end; real
// runs write about as much as they read (a real level's maps, textures and program, and the
// benchmark installations up to x16, stay near one byte written per byte read), so the figures
// stand far off anything a level asks for. kAllowance lets a small package use its duplicators
// as far as their own budget goes (64 MB of copied text) with the rest of its map around them.
class OutputBudget {
 public:
  static constexpr std::int64_t kCeiling = std::int64_t{16} << 30;
  static constexpr std::int64_t kPerInputByte = 64;
  static constexpr std::int64_t kAllowance = std::int64_t{128} << 20;

  // A package opened: its whole size counts.
  void CountInput(std::int64_t bytes);
  // A file of Quake's data opened for copying from: it counts once per run, however often it is
  // opened again.
  void CountQuakeFile(std::string_view name, std::int64_t bytes);
  // Counts bytes about to be written; throws OutputBudgetExceeded when they pass the budget.
  void Charge(std::int64_t bytes);

  std::int64_t Written() const { return written_; }
  std::int64_t Input() const { return input_; }
  std::int64_t Limit() const;
  // The highest Written() / Input() seen at any charge, for measuring what runs need.
  double HighestRatio() const { return highest_ratio_; }

 private:
  std::int64_t written_ = 0;
  std::int64_t input_ = 0;
  double highest_ratio_ = 0;
  std::set<std::string> quake_files_;
};

inline constexpr std::string_view kTooMuchOutput = "Invalid datas : the packages write too much";

}  // namespace bldosrt
