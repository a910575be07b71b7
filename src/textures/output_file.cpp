/*
 * Counts the bytes handed to a stream and queues patches for earlier positions; each create call
 * resets both, so one object can write several files in turn.
 */
#include "textures/output_file.h"

namespace bldosrt {

bool OutputFile::Create(std::string_view dos_name) {
  position_ = 0;
  overwrites_.clear();
  return stream_.Create(dos_name);
}

bool OutputFile::CreateReplacing(std::string_view dos_name) {
  position_ = 0;
  overwrites_.clear();
  return stream_.CreateReplacing(dos_name);
}

bool OutputFile::CreateWhole(std::string_view dos_name) {
  position_ = 0;
  overwrites_.clear();
  return stream_.CreateWhole(dos_name);
}

void OutputFile::Write(const void* data, std::size_t size) {
  stream_.Write(data, size);
  position_ += static_cast<std::int64_t>(size);
}

void OutputFile::Overwrite(std::int64_t position, std::vector<std::uint8_t> bytes) {
  overwrites_.emplace_back(position, std::move(bytes));
}

void OutputFile::PadToFour() {
  static constexpr std::uint8_t kZeros[4] = {};
  const auto rest = static_cast<std::size_t>(position_ % 4);
  // At position 13 the rest is 1 and three zeros follow; at 16 the test prevents four needless
  // ones.
  if (rest != 0) Write(kZeros, 4 - rest);
}

bool OutputFile::Close() {
  if (!stream_.IsOpen()) return false;
  // Patches go in by order of queueing, so the later of two overlapping ones wins.
  for (const auto& [position, bytes] : overwrites_) stream_.WriteAt(position, bytes.data(), bytes.size());
  overwrites_.clear();
  return stream_.Close();
}

void OutputFile::Abandon() {
  stream_.Abandon();
  overwrites_.clear();
}

}  // namespace bldosrt
