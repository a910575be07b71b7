#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_cursor.h"

namespace bldosrt {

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
  bool IsOpen() const { return fd_ >= 0; }

  void Read(void* destination, std::size_t size);
  // Reads up to `size` bytes and returns how many it read; stops at the end of the file without
  // failing the stream. For bulk copies whose declared size may exceed what the file holds.
  std::size_t ReadSome(void* destination, std::size_t size);
  void Seek(std::int64_t position);
  std::int64_t Position() const { return position_; }
  std::int64_t Size() const { return size_; }
  bool Failed() const { return failed_; }

  void ReadBytes(void* destination, std::size_t size) { Read(destination, size); }
  // `size` characters read as a string (bytes as they stand, 0 bytes included).
  std::string ReadString(std::size_t size);

 private:
  bool Fill();

  int fd_ = -1;
  bool failed_ = true;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::int64_t buffer_start_ = 0;  // file position of buffer_[0]
};

// Copies up to `size` bytes from the input to the output and returns how many it copied. It stops
// at the end of the input, so a declared size larger than the file can never make a huge output.
std::int64_t CopyBytes(ReadStream& input, OutStream& output, std::int64_t size);

// A buffered write stream on a file, created (replacing an old file) or opened for appending.
class WriteStream : public OutStream {
 public:
  WriteStream() = default;
  WriteStream(const WriteStream&) = delete;
  WriteStream& operator=(const WriteStream&) = delete;
  ~WriteStream() override;

  bool Create(std::string_view dos_name);
  bool OpenAppend(std::string_view dos_name);
  void Write(const void* data, std::size_t size) override;
  using OutStream::Write;
  // Flushes and closes; false when any write or the close failed.
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return failed_; }

 private:
  bool Open(std::string_view dos_name, int flags);
  void Flush();

  int fd_ = -1;
  bool failed_ = false;
  std::vector<std::uint8_t> buffer_;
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
