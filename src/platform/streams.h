#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/host_file.h"

namespace bldosrt {

class OutputBudget;

// A sequential byte output: a file being written or a memory buffer.
class OutStream {
 public:
  virtual ~OutStream() = default;
  virtual void Write(const void* data, std::size_t size) = 0;
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  // A text line of the system's own files: the text and CR LF.
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n", 2);
  }
};

// A buffered read stream on a file. A read that cannot be satisfied (past the end of the file,
// or after an earlier failure) fills its destination with zero bytes and leaves the stream
// failed; every later read then yields zero bytes too, and seeks are ignored.
class ReadStream : public LittleEndianFields<ReadStream> {
 public:
  ReadStream() = default;
  ReadStream(const ReadStream&) = delete;
  ReadStream& operator=(const ReadStream&) = delete;
  ReadStream(ReadStream&& other) noexcept;
  ReadStream& operator=(ReadStream&& other) noexcept;
  ~ReadStream();

  // Opens a DOS name for reading; false (and a failed, closed stream) when it cannot be opened.
  // Only a regular file (or a link to one) is opened, and a FIFO or device of the name never
  // blocks the opening.
  bool Open(std::string_view dos_name);
  // The same for a host path taken as it stands, such as a listed entry's.
  bool OpenHostPath(const std::string& host_path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  void Read(void* destination, std::size_t size);
  // Reads up to `size` bytes and returns how many it read; stops at the end of the file without
  // failing the stream. For bulk copies whose declared size may exceed what the file holds.
  std::size_t ReadSome(void* destination, std::size_t size);
  void Seek(std::int64_t position);
  // Writes up to `size` bytes from the position on to the output, straight from the buffer, and
  // gives how many; stops at the end of the file without failing the stream.
  std::int64_t CopyTo(OutStream& output, std::int64_t size);
  std::int64_t Position() const { return position_; }
  std::int64_t Size() const { return size_; }
  bool Failed() const { return failed_; }

  void ReadBytes(void* destination, std::size_t size) { Read(destination, size); }
  // `size` characters read as a string (bytes as they stand, 0 bytes included).
  std::string ReadString(std::size_t size);

 private:
  // Refills the buffer at the position with at least `wanted` bytes when the file holds them
  // (at most the buffer's size); false at the end of the file.
  bool Fill(std::size_t wanted);

  HostFile file_;
  bool failed_ = true;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::size_t buffer_used_ = 0;    // bytes of the buffer that hold the file from buffer_start_
  std::size_t fill_size_ = 0;      // the size of the last fill
};

// Copies up to `size` bytes from the input to the output and returns how many it copied. It stops
// at the end of the input, so a declared size larger than the file can never make a huge output.
std::int64_t CopyBytes(ReadStream& input, OutStream& output, std::int64_t size);

// A buffered write stream on a file, created (replacing an old file) or opened for appending.
// A stream given an OutputBudget counts every byte written against it, and the write past the
// budget ends the run as the budget says.
class WriteStream : public OutStream {
 public:
  WriteStream() = default;
  explicit WriteStream(OutputBudget* budget) : budget_(budget) {}
  WriteStream(const WriteStream&) = delete;
  WriteStream& operator=(const WriteStream&) = delete;
  ~WriteStream() override;

  bool Create(std::string_view dos_name);
  // Creates the file whole under a temporary name beside it, which takes the file's place only
  // when Close succeeds: at every instant the name holds the old file (none if there was none) or
  // the whole new one. A symbolic link of that name is followed once, so its target is rewritten and the link
  // stays; an existing file keeps its permission bits. The temporary is named `temporary_name`
  // in the same directory when one is given (an entry of that name is deleted first, and a fresh
  // name of its own taken should one be back in the way), else a name of its own; it is always created new, never through a link, and goes
  // again when the writing fails, when the stream is abandoned and when it is destroyed unclosed.
  bool CreateReplacing(std::string_view dos_name, std::string_view temporary_name = {});
  // The same whole-or-nothing creation for a file of the run's own: the new file takes the place
  // of the name itself, so a symbolic link of that name is replaced as an entry, never followed.
  bool CreateWhole(std::string_view dos_name);
  // CreateWhole for a host path as it stands (a program's own output named on its command line).
  bool CreateWholeAtHostPath(const std::string& host_path);
  // Appends to an existing file; false (errno ELOOP) for a symbolic link, never written through.
  bool OpenAppend(std::string_view dos_name);
  void Write(const void* data, std::size_t size) override;
  using OutStream::Write;
  // Replaces bytes already written from `position` on (the buffered rest goes out first).
  void WriteAt(std::int64_t position, const void* data, std::size_t size);
  // Flushes and closes (a replacing stream then takes the file's place); false when any write,
  // the close or the replacement failed, with errno the reason of the first failure.
  bool Close();
  // Closes without keeping anything of a replacing stream's new file; any other file is closed
  // with what was written.
  void Abandon();
  bool IsOpen() const { return file_.IsOpen(); }
  bool Failed() const { return failed_; }

 private:
  bool Open(const std::string& host_path, HostFile::Mode mode);
  bool BeginReplacing(const std::string& final_path, std::string_view temporary_name);
  void WriteAll(const std::uint8_t* bytes, std::size_t size);
  // Marks the stream failed, keeping errno of the first failure as its reason.
  void Fail();
  void Flush();
  void RemoveTemporary();

  OutputBudget* budget_ = nullptr;
  HostFile file_;
  std::int64_t flushed_ = 0;  // the bytes written to the file so far
  bool failed_ = false;
  int error_ = 0;  // errno of the first failure, 0 while there was none
  std::vector<std::uint8_t> buffer_;
  std::string temporary_path_;  // a replacing stream's new file until it takes its place
  std::string final_path_;
};

// A growable in-memory byte stream.
class MemoryStream : public OutStream {
 public:
  void Write(const void* data, std::size_t size) override;
  using OutStream::Write;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads one text line; a line may end with CR LF, LF or CR. False at the end of the file with
// nothing read.
bool ReadTextLine(ReadStream& input, std::string& line);

// The whole content of a file, or false when it cannot be read.
bool ReadWholeFile(std::string_view dos_name, std::vector<std::uint8_t>& content);

}  // namespace bldosrt
