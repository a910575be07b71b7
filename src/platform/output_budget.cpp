#include "platform/output_budget.h"

#include <algorithm>

namespace bldosrt {

void OutputBudget::CountInput(std::int64_t bytes) { input_ += std::max<std::int64_t>(bytes, 0); }

void OutputBudget::CountQuakeFile(std::string_view name, std::int64_t bytes) {
  if (quake_files_.emplace(name).second) CountInput(bytes);
}

std::int64_t OutputBudget::Limit() const {
  // The input never comes near 2^57 bytes, so the product cannot overflow.
  return std::min(kCeiling, kPerInputByte * std::min<std::int64_t>(input_, kCeiling) + kAllowance);
}

void OutputBudget::Charge(std::int64_t bytes) {
  written_ += bytes;
  if (input_ > 0) highest_ratio_ = std::max(highest_ratio_, static_cast<double>(written_) / static_cast<double>(input_));
  if (written_ > Limit()) throw OutputBudgetExceeded{};
}

}  // namespace bldosrt
