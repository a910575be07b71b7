#include "platform/output_budget.h"

#include <algorithm>

namespace bldosrt {

void OutputBudget::CountInput(std::int64_t bytes) { input_ += std::max<std::int64_t>(bytes, 0); }

void OutputBudget::CountQuakeFile(std::string_view name, std::int64_t bytes) {
  if (quake_files_.emplace(name).second) CountInput(bytes);
}

std::int64_t OutputBudget::InputLimit() const {
  // The input taken as at most the ceiling keeps the product far from overflowing.
  return kPerInputByte * std::min(input_, kCeiling) + kAllowance;
}

void OutputBudget::Charge(std::int64_t bytes) {
  written_ += bytes;
  if (written_ <= kCeiling && written_ - copied_text_ <= InputLimit()) return;
  if (exceeded_) exceeded_();
  throw OutputBudgetExceeded{};
}

}  // namespace bldosrt
