#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace bldosrt::test {

// A piece of a row: its characters and the one attribute they all have.
struct Span {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};

inline void ExpectSpans(const TextScreen& screen, const std::vector<Span>& spans) {
  for (const Span& span : spans) {
    const int last = span.column + static_cast<int>(span.text.size()) - 1;
    EXPECT_EQ(screen.RowText(span.row, span.column, last), span.text) << "row " << span.row;
    for (int column = span.column; column <= last; ++column) {
      EXPECT_EQ(screen.At(column, span.row).attribute, span.attribute)
          << "row " << span.row << " column " << column;
    }
  }
}

}  // namespace bldosrt::test
