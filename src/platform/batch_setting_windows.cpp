// Windows: cmd.exe reads each line of a batch file in the console's code page, so BL.BAT's
// settings are read and written in that code page (the console's output code page, which chcp
// sets; the system's OEM code page when there is no console), and written in the quoted form,
// whose value cmd.exe takes as it stands but for "%".
#include "platform/batch_setting.h"

#include "platform/host_text.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

UINT BatchCodePageNumber() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

std::optional<std::wstring> Decoded(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

// The code page's bytes of the text, or none when one of its characters is not in it: no
// character is replaced by a look-alike, which would name another folder.
std::optional<std::string> Encoded(const std::wstring& wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const bool utf8 = code_page == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &defaulted);
  if (length <= 0 || defaulted) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  // The bytes must read back as the same text.
  if (Decoded(bytes, code_page) != wide) return std::nullopt;
  return bytes;
}

// Bytes of the batch file as host text; bytes that the code page cannot read stay as they are.
std::string BatchToHost(std::string_view bytes) {
  const std::optional<std::wstring> wide = Decoded(bytes, BatchCodePageNumber());
  return wide ? NarrowText(*wide) : std::string(bytes);
}

std::optional<std::string> HostToBatch(std::string_view host) {
  const std::optional<std::wstring> wide = Decoded(host, CP_UTF8);
  if (!wide) return std::nullopt;
  return Encoded(*wide, BatchCodePageNumber());
}

// The plain form's value as cmd.exe sets it: "%%" is "%", and a "%" that is not doubled opens a
// variable or is dropped (taken here as dropped: BL.BAT's settings come before any variable
// would be set); outside quotes "^" takes the next character as it stands and an unescaped
// "&", "|", "<" or ">" ends the command; quotes stay in the value.
std::string PlainValue(std::string_view value) {
  std::string text;
  bool quoted = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '%') {
      if (i + 1 < value.size() && value[i + 1] == '%') {
        text += '%';
        ++i;
      }
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '^') {
      if (i + 1 < value.size()) text += value[++i];
      continue;
    }
    if (!quoted && (c == '&' || c == '|' || c == '<' || c == '>')) break;
    text += c;
  }
  return text;
}

}  // namespace

std::optional<std::string> BatchSettingValue(std::string_view line, std::string_view name) {
  const std::optional<SettingText> text = SplitSettingLine(line, name);
  if (!text) return std::nullopt;
  const std::string value = BatchToHost(text->value);
  return text->quoted ? UnescapedPercents(value) : PlainValue(value);
}

std::optional<std::string> BatchSettingLine(std::string_view name, std::string_view value) {
  std::string escaped;
  for (const char c : value) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return HostToBatch("set \"" + std::string(name) + "=" + escaped + "\"");
}

std::string CopiedBatchLine(std::string_view line, std::size_t limit) {
  if (const std::optional<std::string> cut = HostToBatch(CutHostText(BatchToHost(line), limit))) return *cut;
  return std::string(line.substr(0, limit));
}

std::string BatchCodePage() {
  const UINT code_page = BatchCodePageNumber();
  return code_page == CP_UTF8 ? std::string("UTF-8") : "code page " + std::to_string(code_page);
}

}  // namespace bldosrt
