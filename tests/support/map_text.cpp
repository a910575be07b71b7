/*
 * Reads .map text into entities, brushes and faces by recursive descent, and throws on the first
 * token that does not fit. ParseMapText hands one Tokens object to Face and Point, so each goes on
 * reading where the one before stopped. One token of look-ahead, Peek, decides whether another
 * face follows and which form its texture axes take.
 */
#include "support/map_text.h"

#include <cstdlib>
#include <stdexcept>

namespace bldosrt::test {
namespace {

// A quoted string keeps its opening quote, so an empty one comes out as a lone quote mark and
// cannot be taken for the end of the text, nor a quoted "{" for a bracket.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token: a quoted string (marked by its leading quote), a bracket or a word; "" at
  // the end.
  std::string Next() {
    SkipBlanks();
    if (at_ >= text_.size()) return "";
    const char c = text_[at_];
    if (c == '"') return Quoted();
    if (std::string_view("{}()[]").find(c) != std::string_view::npos) return std::string(1, text_[at_++]);
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_]) && std::string_view("{}()[]\"").find(text_[at_]) == std::string_view::npos) {
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }
  std::string Peek() {
    const std::size_t saved = at_;
    std::string token = Next();
    at_ = saved;
    return token;
  }
  void Expect(std::string_view token) {
    const std::string got = Next();
    if (got != token) throw std::runtime_error("expected " + std::string(token) + ", read " + got);
  }
  double Number() {
    const std::string token = Next();
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    // strtod stops at the first character it cannot use, so 64x is refused. The empty token at the
    // end of the text needs its own test, since strtod then stops at the terminator too.
    if (token.empty() || *end != '\0') throw std::runtime_error("not a number: " + token);
    return value;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void SkipBlanks() {
    while (at_ < text_.size()) {
      if (IsBlank(text_[at_])) {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }
  std::string Quoted() {
    std::string token = "\"";
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      // The backslash goes in here and the quote on the next line, so the loop never takes an
      // escaped quote for the end, and both characters stay in the token.
      if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') token += text_[at_++];
      token += text_[at_++];
    }
    if (at_ >= text_.size()) throw std::runtime_error("a quoted string without its end");
    ++at_;
    return token;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

Vector3 Point(Tokens& tokens, std::string_view open, std::string_view close, double* fourth = nullptr) {
  tokens.Expect(open);
  // Braces make the three reads run from left to right; as arguments in parentheses they could run
  // in any order.
  Vector3 p{tokens.Number(), tokens.Number(), tokens.Number()};
  if (fourth != nullptr) *fourth = tokens.Number();
  tokens.Expect(close);
  return p;
}

TextFace Face(Tokens& tokens) {
  TextFace face;
  for (Vector3& point : face.points) point = Point(tokens, "(", ")");
  face.texture = tokens.Next();
  if (tokens.Peek() == "[") {
    face.valve = true;
    face.u_axis = Point(tokens, "[", "]", &face.u_offset);
    face.v_axis = Point(tokens, "[", "]", &face.v_offset);
  } else {
    face.x_offset = tokens.Number();
    face.y_offset = tokens.Number();
  }
  face.rotation = tokens.Number();
  face.x_scale = tokens.Number();
  face.y_scale = tokens.Number();
  return face;
}

}  // namespace

std::vector<TextEntity> ParseMapText(std::string_view text) {
  Tokens tokens(text);
  std::vector<TextEntity> entities;
  while (!tokens.Peek().empty()) {
    tokens.Expect("{");
    TextEntity entity;
    // At the end of the text Next() gives "", which reaches the last branch and throws, so an
    // entity without its closing bracket cannot loop for ever.
    for (std::string token = tokens.Next(); token != "}"; token = tokens.Next()) {
      if (token == "{") {
        TextBrush brush;
        while (tokens.Peek() == "(") brush.faces.push_back(Face(tokens));
        tokens.Expect("}");
        entity.brushes.push_back(std::move(brush));
      } else if (token.starts_with('"')) {
        const std::string value = tokens.Next();
        if (!value.starts_with('"')) throw std::runtime_error("a key without a value: " + token);
        entity.keys.emplace_back(token.substr(1), value.substr(1));
      } else {
        throw std::runtime_error("unexpected " + token);
      }
    }
    entities.push_back(std::move(entity));
  }
  return entities;
}

}  // namespace bldosrt::test
