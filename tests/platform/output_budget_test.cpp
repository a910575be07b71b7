/*
 * Checks how much output a budget lets through: input counted beforehand raises the limit, Charge
 * spends from it, and the charge that would pass it throws OutputBudgetExceeded. The tests that
 * charge spend the limit to the last byte and then ask for one more, which pins both sides of the
 * boundary.
 */
#include "platform/output_budget.h"

#include <gtest/gtest.h>

namespace bldosrt {
namespace {

constexpr std::int64_t kMegabyte = 1 << 20;

TEST(OutputBudget, BytesMayReachTheMultipleOfTheInputAndTheAllowanceButNotPassIt) {
  OutputBudget budget;
  budget.CountInput(kMegabyte);
  const std::int64_t limit = OutputBudget::kPerInputByte * kMegabyte + OutputBudget::kAllowance;
  EXPECT_EQ(budget.InputLimit(), limit);
  EXPECT_NO_THROW(budget.Charge(limit));
  EXPECT_THROW(budget.Charge(1), OutputBudgetExceeded);
}

TEST(OutputBudget, AQuakeFileCountsOnceHoweverOftenItIsOpened) {
  OutputBudget budget;
  for (int i = 0; i < 3; ++i) budget.CountQuakeFile("maps/e1m1.bsp", kMegabyte);
  budget.CountQuakeFile("progs.dat", kMegabyte);
  EXPECT_EQ(budget.Input(), 2 * kMegabyte);
}

// Duplicator copies have a budget of their own: their text counts against the ceiling only.
TEST(OutputBudget, CopiedTextPassesTheMultipleButNotTheCeiling) {
  OutputBudget budget;
  budget.CountCopiedText(64 * kMegabyte);
  EXPECT_NO_THROW(budget.Charge(64 * kMegabyte + OutputBudget::kAllowance));
  EXPECT_THROW(budget.Charge(1), OutputBudgetExceeded);

  OutputBudget large;
  large.CountInput(OutputBudget::kCeiling);
  // Input and copied text are each as large as the ceiling, yet together they still allow no more
  // than kCeiling.
  large.CountCopiedText(OutputBudget::kCeiling);
  EXPECT_NO_THROW(large.Charge(OutputBudget::kCeiling));
  EXPECT_THROW(large.Charge(1), OutputBudgetExceeded);
}

}  // namespace
}  // namespace bldosrt
