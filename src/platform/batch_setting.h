#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bldosrt {

// The setting lines of BL.BAT as the system's batch interpreter reads them, and the text of the
// file around them. A line sets NAME in either of two forms, from its first character and in the
// letter case shown:
//   set NAME=VALUE      the value is the rest of the line (on Windows, as cmd.exe reads it)
//   set "NAME=VALUE"    the value ends at the line's last quote; "%%" stands for "%"
// The quoted form is read on every system. On Windows it is the form written: cmd.exe takes every
// character between the quotes as it stands except "%", which is doubled (delayed expansion is off
// in BL.BAT, so "!" needs nothing). On other systems the plain form is written, as bl reads it.

// The value of a setting line for NAME as the batch interpreter would set it, host text (UTF-8);
// none when the line sets no NAME.
std::optional<std::string> BatchSettingValue(std::string_view line, std::string_view name);

// The line that sets NAME to the host text `value`, in the bytes that BL.BAT holds; none when the
// batch file's code page cannot hold the value (BatchCodePage).
std::optional<std::string> BatchSettingLine(std::string_view name, std::string_view value);

// A line of BL.BAT that is not a setting, as a rewritten BL.BAT holds it: at most `limit`
// characters.
std::string CopiedBatchLine(std::string_view line, std::size_t limit);

// The code page that BL.BAT's text is read and written in, as a message names it ("UTF-8",
// "code page 437"). On Windows cmd.exe reads a batch file's lines in the console's code page, so
// the settings are written in that one; elsewhere every text is UTF-8.
std::string BatchCodePage();

// What both systems share: the value's text in either form as the line holds it (the quoted
// form's without its quotes), before the system reads it; none when the line sets no NAME.
struct SettingText {
  std::string value;
  bool quoted = false;
};
std::optional<SettingText> SplitSettingLine(std::string_view line, std::string_view name);

// The quoted form's value with "%%" as "%".
std::string UnescapedPercents(std::string_view value);

}  // namespace bldosrt
