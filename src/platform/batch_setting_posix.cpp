// POSIX: bl and the run-time read BL.BAT as UTF-8, and bl takes the plain form's value as it
// stands, so that form is written and a directory name needs no escaping in it.
#include "platform/batch_setting.h"

#include "platform/host_text.h"

namespace bldosrt {

std::optional<std::string> BatchSettingValue(std::string_view line, std::string_view name) {
  std::optional<SettingText> text = SplitSettingLine(line, name);
  if (!text) return std::nullopt;
  return text->quoted ? UnescapedPercents(text->value) : std::move(text->value);
}

std::optional<std::string> BatchSettingLine(std::string_view name, std::string_view value) {
  return "set " + std::string(name) + "=" + std::string(value);
}

// UTF-8, as the rest of the rewritten file; a line with characters that code page 437 lacks is
// copied as it is, only cut.
std::string CopiedBatchLine(std::string_view line, std::size_t limit) {
  const DosText dos = HostTextToDos(line);
  if (dos.outside) return CutHostText(line, limit);
  return DosToHostText(dos.text.substr(0, limit));
}

std::string BatchCodePage() { return "UTF-8"; }

}  // namespace bldosrt
