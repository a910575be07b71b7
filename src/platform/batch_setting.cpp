#include "platform/batch_setting.h"

namespace bldosrt {

std::optional<SettingText> SplitSettingLine(std::string_view line, std::string_view name) {
  const std::string plain = "set " + std::string(name) + "=";
  if (line.starts_with(plain)) return SettingText{std::string(line.substr(plain.size())), false};
  const std::string quoted = "set \"" + std::string(name) + "=";
  if (!line.starts_with(quoted)) return std::nullopt;
  std::string_view value = line.substr(quoted.size());
  // cmd.exe ends the value at the line's last quote; without one the rest of the line is the value.
  const std::size_t end = value.rfind('"');
  if (end != std::string_view::npos) value = value.substr(0, end);
  return SettingText{std::string(value), true};
}

std::string UnescapedPercents(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') ++i;
  }
  return text;
}

}  // namespace bldosrt
