/*
 * Looks up values in a block of Key=value lines through two calls that must agree:
 * DescriptionField gives the text after the first = of the first matching line, and
 * DescriptionFlag gives that same text, or "No" where it is empty. One table drives both, so each
 * row states a lookup once with its two answers side by side.
 */
#include "description/description_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace bldosrt {
namespace {

struct FieldCase {
  const char* what;
  std::string fields;
  const char* key;
  std::string field;
  std::string flag;
};

TEST(DescriptionFieldTest, FindsTheFirstLineOfTheKey) {
  // The order matters: sp=yes stands before SP=no, so a lookup of SP must ignore case and stop at
  // the first, and DS=3 stands before D=yes, so a lookup that compared only the first letters
  // would answer D with 3.
  const std::string fields = "Title=Castle\r\nsp=yes\r\nDS=3\r\nSP=no\r\nQC=\r\nD=yes";
  const FieldCase cases[] = {
      {"a key of the block", fields, "Title", "Castle", "Castle"},
      {"letter case of the key ignored", fields, "TITLE", "Castle", "Castle"},
      {"the first of two lines", fields, "SP", "yes", "yes"},
      {"an empty value", fields, "QC", "", "No"},
      {"no line for the key", fields, "Author", "", "No"},
      {"a key is no prefix of another", fields, "D", "yes", "yes"},
      {"the longer key", fields, "DS", "3", "3"},
      {"a DS= line does not answer D", "DS=yes", "D", "", "No"},
      {"the last line without a line end", "A=1\r\nB=2", "B", "2", "2"},
      {"lines ended by CR alone", "A=1\rB=2\rC=3", "B", "2", "2"},
      {"an LF only counts after a CR", "A=1\nB=2", "A", "1\nB=2", "1\nB=2"},
      {"an LF is no line end", "A=1\nB=2", "B", "", "No"},
      {"the rest of the line after the first =", "Email=a=b", "Email", "a=b", "a=b"},
      {"a blank before the = is no match", "Base =x", "Base", "", "No"},
      {"the line must begin with the key", " Base=x", "Base", "", "No"},
      {"a line of the key alone", "Base", "Base", "", "No"},
      {"an empty block", "", "Title", "", "No"},
      {"the value is cut to 255", "Title=" + std::string(300, 'x'), "Title", std::string(255, 'x'),
       std::string(255, 'x')},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DescriptionField(c.fields, c.key), c.field);
    EXPECT_EQ(DescriptionFlag(c.fields, c.key), c.flag);
  }
}

}  // namespace
}  // namespace bldosrt
