#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/streams.h"

namespace bldosrt {

// A file written in one forward pass whose fixed-size fields (the WAD and BSP headers, the slot
// offsets of a texture lump) are known only once what follows them is written. Overwrites are
// kept and put in place when the file is closed, so the data itself streams through in small
// buffered pieces. Every byte counts against the run's OutputBudget.
class OutputFile : public OutStream {
 public:
  OutputFile() = default;
  explicit OutputFile(OutputBudget& budget) : stream_(&budget) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, replacing an existing one.
  bool Create(std::string_view dos_name);
  // Creates the file whole under a temporary name that takes its place when it is closed, so
  // that the name never holds a part of it (WriteStream::CreateReplacing).
  bool CreateReplacing(std::string_view dos_name);
  // The same for a file of the run's own, which replaces a link of the name as an entry
  // (WriteStream::CreateWhole).
  bool CreateWhole(std::string_view dos_name);
  void Write(const void* data, std::size_t size) override;
  using OutStream::Write;
  // The number of bytes written so far: the file position of the next byte.
  std::int64_t Position() const { return position_; }
  // Replaces bytes already written from `position` on.
  void Overwrite(std::int64_t position, std::vector<std::uint8_t> bytes);
  // Zero bytes up to the next multiple of 4 of the position.
  void PadToFour();
  // Flushes, puts the overwrites in place and closes; false when any of that failed, with errno
  // the reason of the first failure.
  bool Close();
  // Closes without putting the overwrites in place, for a file that is about to be removed; the
  // temporary of CreateReplacing goes at once.
  void Abandon();

 private:
  WriteStream stream_;
  std::int64_t position_ = 0;
  std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> overwrites_;
};

}  // namespace bldosrt
