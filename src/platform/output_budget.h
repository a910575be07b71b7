#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace bldosrt {

// Thrown by the write that passes an OutputBudget that has no reaction of its own.
struct OutputBudgetExceeded {};

// What one run may write into files: no more than kCeiling bytes in all, and, apart from the
// text of duplicator copies (which the duplicators' own budget bounds), no more than
// kPerInputByte times the input read so far plus kAllowance. The input is every package opened
// and every part of Quake's data that the run copies from (the texture lump of a Quake map; the
// base progs.dat, which inside an archive counts up to the archive's end), each counted once.
//
// Entries of a package may share their data (many BSP entries over one name block, texture slots
// naming one record), so a package of a few kilobytes could otherwise write without end. Real
// runs write about as much as they read: the sample writes 0.99 bytes per byte read, the
// benchmark installation at x16 (1.14 GB read, 1.33 GB written) at most 1.16 at any point of its
// run, so the multiple stands far off anything a level asks for, and the ceiling lies 12 times
// above the largest run measured. kAllowance covers small runs whose maps are text several
// times the size of their binary form.
class OutputBudget {
 public:
  // `exceeded` is what the write past the budget does: it ends the run and never returns. Without
  // it, that write throws OutputBudgetExceeded.
  explicit OutputBudget(std::function<void()> exceeded = {}) : exceeded_(std::move(exceeded)) {}

  static constexpr std::int64_t kCeiling = std::int64_t{16} << 30;
  static constexpr std::int64_t kPerInputByte = 64;
  static constexpr std::int64_t kAllowance = std::int64_t{16} << 20;

  // A package opened: its whole size counts.
  void CountInput(std::int64_t bytes);
  // A part of Quake's data opened for copying from: it counts once per run, however often it is
  // opened again.
  void CountQuakeFile(std::string_view name, std::int64_t bytes);
  // Text that duplicator copies are about to write: it counts against the ceiling only.
  void CountCopiedText(std::int64_t bytes) { copied_text_ += bytes; }
  // Counts bytes about to be written; past the budget, the run ends.
  void Charge(std::int64_t bytes);

  std::int64_t Written() const { return written_; }
  std::int64_t Input() const { return input_; }
  // The most that the bytes not copied by duplicators may come to, with the input read so far.
  std::int64_t InputLimit() const;

 private:
  std::function<void()> exceeded_;
  std::int64_t written_ = 0;
  std::int64_t copied_text_ = 0;
  std::int64_t input_ = 0;
  std::set<std::string> quake_files_;
};

inline constexpr std::string_view kTooMuchOutput = "Invalid datas : the packages write too much";

}  // namespace bldosrt
