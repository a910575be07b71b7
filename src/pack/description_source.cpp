#include "pack/description_source.h"

#include <algorithm>
#include <optional>

#include "description/description_blocks.h"
#include "description/description_layout.h"
#include "description/rich_text.h"
#include "install/names.h"
#include "pack/pack_error.h"

namespace bldosrt {
namespace {

enum class Target { kField, kDescription, kKnownBugs, kComments };

// A label's name as the file writes it (before its blanks and colon), and where its value goes.
struct LabelName {
  std::string_view name;
  Target target;
  std::string_view key;  // kField: the key of the fields block
};

constexpr std::string_view NameOf(std::string_view label) {
  return label.substr(0, label.find_last_not_of(" :") + 1);
}

constexpr LabelName Field(const LabelledKey& field) { return {NameOf(field.label), Target::kField, field.key}; }

constexpr LabelName kLabels[] = {
    Field(kHeadFields[0]), Field(kHeadFields[1]), Field(kHeadFields[2]), Field(kHeadFields[3]),
    {NameOf(kDescriptionLabel), Target::kDescription, ""},
    Field(kPlayInformation[0]), Field(kPlayInformation[1]), Field(kPlayInformation[2]),
    Field(kPlayInformation[3]), Field(kPlayInformation[4]), Field(kPlayInformation[5]),
    Field(kPlayInformation[6]), Field(kPlayInformation[7]), Field(kPlayInformation[8]),
    Field(kConstructionFields[0]), Field(kConstructionFields[1]),
    {NameOf(kKnownBugsLabel), Target::kKnownBugs, ""},
    Field(kBuildTime),
    {NameOf(kCommentsLabel), Target::kComments, ""},
};
static_assert(std::size(kLabels) == std::size(kHeadFields) + std::size(kPlayInformation) +
                                        std::size(kConstructionFields) + 4);

// The rich text around the description: a header whose font table is a group, and a closing
// brace; the run-time's stripping takes them away whole.
constexpr std::string_view kRichTextHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\r\n\\pard\\f0 ";
constexpr std::string_view kRichTextTail = "\r\n}";
constexpr std::string_view kRichTextBreak = "\\par\r\n";

struct SourceLine {
  std::string_view text;
  int number = 0;
};

// The run-time writes its lines with CR LF, and a lone CR or LF inside a text as it stands; a
// text with CR LF line ends is split at those alone, any other at each CR, LF or CR LF.
std::vector<SourceLine> SplitLines(std::string_view text) {
  const bool crlf = text.find("\r\n") != std::string_view::npos;
  std::vector<SourceLine> lines;
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = crlf ? text.find("\r\n", start) : text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({text.substr(start, end - start), number});
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsRule(std::string_view line) {
  return line.size() >= 3 && (line.find_first_not_of('=') == std::string_view::npos ||
                              line.find_first_not_of('-') == std::string_view::npos);
}

bool IsHeading(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  const std::size_t last = line.find_last_not_of(" \t");
  return first == 0 && last > first && line[first] == '*' && line[last] == '*';
}

// A labelled line: its name before the colon, and the value after the colon and one blank.
struct LabelledLine {
  std::string_view name;
  std::string_view value;
  const LabelName* known = nullptr;
};

// A line that begins with a known label's name and a colon, blanks allowed between them; or an
// unknown name of the customary layout, which pads its names with blanks before the colon and
// has a blank after it (so that "Note: ..." in a text stays text).
std::optional<LabelledLine> ReadLabel(std::string_view line) {
  if (line.empty() || IsBlank(line.front())) return std::nullopt;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view padded = line.substr(0, colon);
  const std::size_t name_end = padded.find_last_not_of(" \t");
  if (name_end == std::string_view::npos) return std::nullopt;
  LabelledLine labelled;
  labelled.name = padded.substr(0, name_end + 1);
  labelled.value = line.substr(colon + 1);
  if (!labelled.value.empty() && labelled.value.front() == ' ') labelled.value.remove_prefix(1);
  for (const LabelName& label : kLabels) {
    if (SameText(label.name, labelled.name)) labelled.known = &label;
  }
  const bool customary_unknown = name_end + 1 < padded.size() && (colon + 1 == line.size() || line[colon + 1] == ' ');
  if (!labelled.known && !customary_unknown) return std::nullopt;
  return labelled;
}

// A further line of a wrapped text without its indent: the run-time indents by the label width,
// so at most that many blanks go, and those of the text itself stay.
std::string_view WithoutIndent(std::string_view line) {
  std::size_t blanks = 0;
  while (blanks < line.size() && blanks < kDescriptionLabelWidth && IsBlank(line[blanks])) ++blanks;
  return line.substr(blanks);
}

// The lines of one wrapped text: the first on its label line, then the indented ones.
struct TextLines {
  std::vector<SourceLine> lines;
  std::vector<bool> empty_in_file;  // a line of nothing at all, not one of the indent's blanks
  int label_line = 0;
  bool given = false;
};

// The text from which the run-time writes these lines again: one paragraph per line, CR LF
// between them. A last empty line needs a line end of its own after it, as the writer leaves out
// the empty rest behind a last line end.
std::string Paragraphs(TextLines& text) {
  while (text.lines.size() > 1 && text.empty_in_file.back()) {
    text.lines.pop_back();
    text.empty_in_file.pop_back();
  }
  std::string joined;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += text.lines[i].text;
  }
  if (text.lines.size() > 1 && text.lines.back().text.empty()) joined += "\r\n";
  return joined;
}

class DescriptionReader {
 public:
  explicit DescriptionReader(const std::string& file_name) : file_name_(file_name) {}

  DescriptionSource Read(std::string_view text) {
    for (const SourceLine& line : SplitLines(text)) TakeLine(line);
    DescriptionSource source;
    source.fields = fields_;
    source.description = RichText(description_);
    source.known_bugs = Plain(known_bugs_);
    source.comments = Plain(comments_);
    if (comments_.given && source.comments.size() <= kShortestShownComments) {
      source.comments.resize(kShortestShownComments + 1, '\0');
    }
    source.unknown_labels = unknown_labels_;
    return source;
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const { throw PackInputError(file_name_, line, what); }

  void TakeLine(const SourceLine& line) {
    if (line.text.find('\0') != std::string_view::npos) Fail(line.number, "a 0 byte, which would end the text");
    if (IsRule(line.text) || IsHeading(line.text)) {
      current_ = nullptr;
    } else if (const std::optional<LabelledLine> labelled = ReadLabel(line.text)) {
      TakeLabel(*labelled, line.number);
    } else if (current_) {
      current_->lines.push_back({WithoutIndent(line.text), line.number});
      current_->empty_in_file.push_back(line.text.empty());
    }
    // Other lines stand outside what the run-time writes: free text under headings of its own.
  }

  void TakeLabel(const LabelledLine& labelled, int line) {
    current_ = nullptr;
    if (!labelled.known) {
      unknown_labels_.emplace_back(labelled.name);
      return;
    }
    if (labelled.known->target == Target::kField) {
      fields_ += std::string(labelled.known->key) + "=" + std::string(labelled.value) + "\r\n";
      if (fields_.size() > kMaxDescriptionBlock) Fail(line, "fields of more than 65,520 bytes");
      return;
    }
    TextLines& text = TextOf(labelled.known->target);
    if (text.given) Fail(line, "a second \"" + std::string(labelled.known->name) + "\" line");
    text.given = true;
    text.label_line = line;
    text.lines.push_back({labelled.value, line});
    text.empty_in_file.push_back(false);
    current_ = &text;
  }

  TextLines& TextOf(Target target) {
    return target == Target::kDescription ? description_ : target == Target::kKnownBugs ? known_bugs_ : comments_;
  }

  void CheckSize(const std::string& block, const TextLines& text) const {
    if (block.size() > kMaxDescriptionBlock) Fail(text.label_line, "a text of more than 65,520 bytes");
  }

  std::string Plain(TextLines& text) const {
    std::string block = Paragraphs(text);
    CheckSize(block, text);
    return block;
  }

  // The stripping removes every backslash with the control word it begins, and every "{" that a
  // later "}" closes, with all between; neither can be escaped, so such a description is refused.
  void CheckRichTextSafe(const TextLines& text) const {
    std::vector<int> open_braces;
    for (const SourceLine& line : text.lines) {
      for (const char c : line.text) {
        if (c == '\\') Fail(line.number, "the description holds a backslash, which the run-time would take away");
        if (c == '{') open_braces.push_back(line.number);
        if (c == '}' && !open_braces.empty()) {
          Fail(open_braces.back(), "the description holds a \"{\" closed by a \"}\", which the run-time would take away");
        }
      }
    }
  }

  std::string RichText(TextLines& text) const {
    CheckRichTextSafe(text);
    const std::string plain = Paragraphs(text);
    std::string rich(kRichTextHead);
    for (std::size_t at = 0; at < plain.size();) {
      const std::size_t end = std::min(plain.find("\r\n", at), plain.size());
      rich.append(plain, at, end - at);
      if (end < plain.size()) rich += kRichTextBreak;
      at = end + 2;
    }
    rich += kRichTextTail;
    CheckSize(rich, text);
    std::string stripped = rich;
    StripRichText(stripped);
    if (stripped != plain) Fail(text.label_line, "the description does not come through the rich text unchanged");
    return rich;
  }

  const std::string& file_name_;
  std::string fields_;
  TextLines description_, known_bugs_, comments_;
  TextLines* current_ = nullptr;
  std::vector<std::string> unknown_labels_;
};

}  // namespace

DescriptionSource ReadDescriptionSource(std::string_view text, const std::string& file_name) {
  return DescriptionReader(file_name).Read(text);
}

}  // namespace bldosrt
