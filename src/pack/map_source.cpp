#include "pack/map_source.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "pack/pack_error.h"
#include "pack/valve_reduction.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxTextureName = 15;
constexpr std::size_t kMinBrushFaces = 4;
constexpr std::size_t kShownTokenLength = 32;

// A token of .map text as the map compilers split it: blank-separated words, and quoted texts
// that run to their closing quote on the same line.
struct Token {
  std::string_view text;  // a quoted text without its quotes
  bool quoted = false;
  bool end = false;
  int line = 0;
};

class MapTokens {
 public:
  MapTokens(std::string_view text, const std::string& file_name) : text_(text), file_name_(file_name) {}

  const Token& Peek() {
    if (!peeked_) {
      next_ = Read();
      peeked_ = true;
    }
    return next_;
  }

  Token Next() {
    Peek();
    peeked_ = false;
    return next_;
  }

  // Takes the next token, which must be the bare word `word`.
  Token Expect(std::string_view word, std::string_view what) {
    const Token token = Next();
    if (token.quoted || token.text != word) Fail(token, std::string("expected ") + std::string(what));
    return token;
  }

  double Number() {
    const Token token = Next();
    std::optional<double> value;
    if (!token.quoted && !token.end) value = ParseReal(token.text);
    if (!value) Fail(token, "expected a number");
    return *value;
  }

  [[noreturn]] void Fail(const Token& token, const std::string& what) const {
    throw PackInputError(file_name_, token.line, what + ", found " + Shown(token));
  }
  [[noreturn]] void Fail(int line, const std::string& what) const { throw PackInputError(file_name_, line, what); }

  static std::string Shown(const Token& token) {
    if (token.end) return "the end of the file";
    std::string shown(token.text.substr(0, kShownTokenLength));
    if (token.text.size() > kShownTokenLength) shown += "...";
    return "\"" + shown + "\"";
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

  void SkipBlanksAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') ++line_;
      if (IsBlank(c)) {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  Token Read() {
    SkipBlanksAndComments();
    Token token;
    token.line = line_;
    if (at_ >= text_.size()) {
      token.end = true;
      return token;
    }
    if (text_[at_] == '"') return ReadQuoted(token);
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    token.text = text_.substr(start, at_ - start);
    return token;
  }

  // A backslash takes the next character with it, so an escaped quote (\") or backslash (\\)
  // as the editors write them stays inside the text; the text is kept as written, escapes and
  // all, since the compilers that read the run-time's .map read them the same way.
  Token ReadQuoted(Token& token) {
    token.quoted = true;
    const std::size_t start = ++at_;
    while (true) {
      if (at_ >= text_.size() || text_[at_] == '\n' || text_[at_] == '\r') {
        Fail(token.line, "a quoted text without its closing quote on its line");
      }
      if (text_[at_] == '"') break;
      if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n' && text_[at_ + 1] != '\r') ++at_;
      ++at_;
    }
    token.text = text_.substr(start, at_ - start);
    ++at_;
    return token;
  }

  std::string_view text_;
  const std::string& file_name_;
  std::size_t at_ = 0;
  int line_ = 1;
  Token next_;
  bool peeked_ = false;
};

bool IsWord(const Token& token, std::string_view word) { return !token.end && !token.quoted && token.text == word; }

Vector3 Minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// ( x y z )
Vector3 ReadPoint(MapTokens& tokens) {
  tokens.Expect("(", "\"(\" of a face's point");
  Vector3 point;
  point.x = tokens.Number();
  point.y = tokens.Number();
  point.z = tokens.Number();
  tokens.Expect(")", "\")\" after a face's point");
  return point;
}

// [ x y z offset ]
void ReadValveAxis(MapTokens& tokens, Vector3& axis, double& offset) {
  tokens.Expect("[", "\"[\" of a texture axis");
  axis.x = tokens.Number();
  axis.y = tokens.Number();
  axis.z = tokens.Number();
  offset = tokens.Number();
  tokens.Expect("]", "\"]\" after a texture axis");
}

// The plane as Quake reads a face: the normal along (p0 - p1) x (p2 - p1), through p1.
void SetPlane(MapTokens& tokens, SourceFace& face, const Vector3 (&points)[3]) {
  const Vector3 along_first = Minus(points[0], points[1]);
  const Vector3 along_second = Minus(points[2], points[1]);
  const Vector3 cross = CrossProduct(along_first, along_second);
  const double length = std::sqrt(DotProduct(cross, cross));
  const double sides = std::sqrt(DotProduct(along_first, along_first) * DotProduct(along_second, along_second));
  // The sine of the angle at p1: points on a line, or nearly so, give no plane.
  if (!(length > 1e-9 * sides)) tokens.Fail(face.line, "the face's three points lie on a line");
  face.normal = {cross.x / length, cross.y / length, cross.z / length};
  face.distance = DotProduct(face.normal, points[1]);
}

void ReadValveTexture(MapTokens& tokens, SourceFace& face) {
  ValveTexture valve;
  ReadValveAxis(tokens, valve.u_axis, valve.u_offset);
  ReadValveAxis(tokens, valve.v_axis, valve.v_offset);
  valve.rotation = tokens.Number();
  valve.x_scale = tokens.Number();
  valve.y_scale = tokens.Number();
  StandardTexture standard;
  try {
    standard = ReduceValveTexture(valve, face.normal, face.distance);
  } catch (const std::domain_error& fault) {
    tokens.Fail(face.line, fault.what());
  }
  face.x_offset = standard.x_offset;
  face.y_offset = standard.y_offset;
  face.rotation = standard.rotation;
  face.x_scale = standard.x_scale;
  face.y_scale = standard.y_scale;
  face.approximated = standard.approximated;
  face.valve = true;
}

void ReadStandardTexture(MapTokens& tokens, SourceFace& face) {
  face.x_offset = tokens.Number();
  face.y_offset = tokens.Number();
  face.rotation = tokens.Number();
  face.x_scale = tokens.Number();
  face.y_scale = tokens.Number();
}

// ( x y z ) ( x y z ) ( x y z ) TEXTURE ( xoff yoff rot xscale yscale | [ u ] [ v ] rot xscale yscale )
SourceFace ReadFace(MapTokens& tokens) {
  SourceFace face;
  face.line = tokens.Peek().line;
  Vector3 points[3];
  for (Vector3& point : points) point = ReadPoint(tokens);
  SetPlane(tokens, face, points);
  const Token texture = tokens.Next();
  if (texture.end || texture.text.empty() ||
      (!texture.quoted && (texture.text == "[" || texture.text == "(" || texture.text == "}"))) {
    tokens.Fail(texture, "expected the face's texture name");
  }
  if (texture.text.size() > kMaxTextureName) {
    tokens.Fail(texture.line, "the texture name \"" + std::string(texture.text) + "\" is longer than 15 characters");
  }
  face.texture = texture.text;
  if (IsWord(tokens.Peek(), "[")) {
    ReadValveTexture(tokens, face);
  } else {
    ReadStandardTexture(tokens, face);
  }
  return face;
}

// "{" face... "}"
SourceBrush ReadBrush(MapTokens& tokens) {
  SourceBrush brush;
  brush.line = tokens.Expect("{", "\"{\" of a brush").line;
  while (!IsWord(tokens.Peek(), "}")) {
    if (!IsWord(tokens.Peek(), "(")) tokens.Fail(tokens.Peek(), "expected a face or the \"}\" of the brush");
    brush.faces.push_back(ReadFace(tokens));
  }
  tokens.Next();
  if (brush.faces.size() < kMinBrushFaces) {
    const std::size_t count = brush.faces.size();
    tokens.Fail(brush.line, "a brush of " + std::to_string(count) + (count == 1 ? " face" : " faces") +
                                ": a solid takes at least 4");
  }
  return brush;
}

// "{" ( "key" "value" | brush )... "}"
SourceEntity ReadEntity(MapTokens& tokens) {
  SourceEntity entity;
  entity.line = tokens.Expect("{", "\"{\" of an entity").line;
  while (true) {
    const Token& next = tokens.Peek();
    if (IsWord(next, "}")) break;
    if (IsWord(next, "{")) {
      entity.brushes.push_back(ReadBrush(tokens));
    } else if (next.quoted) {
      const Token key = tokens.Next();
      const Token value = tokens.Next();
      if (!value.quoted) tokens.Fail(value, "expected the quoted value of the key \"" + std::string(key.text) + "\"");
      // The package holds key lines as key=value: the first "=" ends the key.
      if (key.text.find('=') != std::string_view::npos) tokens.Fail(key.line, "a key holds \"=\"");
      entity.keys.emplace_back(key.text, value.text);
    } else if (next.end) {
      tokens.Fail(entity.line, "the entity has no closing \"}\"");
    } else {
      tokens.Fail(next, "expected a quoted key, a brush or the \"}\" of the entity");
    }
  }
  tokens.Next();
  return entity;
}

// Keys that only an editor reads, and the one that names the dialect of the faces.
bool IsEditorKey(std::string_view key) { return key == "mapversion" || key.starts_with("_tb_"); }

const std::string* ClassName(const SourceEntity& entity) {
  for (const auto& [key, value] : entity.keys) {
    if (key == "classname") return &value;
  }
  return nullptr;
}

// Leaves out what the package does not carry: the editor's keys, and the world's "wad", which
// the run-time writes itself.
void TakeOutKeys(SourceEntity& entity, std::string* wad) {
  std::vector<std::pair<std::string, std::string>> kept;
  bool wad_taken = false;
  for (auto& key : entity.keys) {
    if (IsEditorKey(key.first)) continue;
    if (wad && key.first == "wad") {
      if (!wad_taken) *wad = key.second;
      wad_taken = true;
      continue;
    }
    kept.push_back(std::move(key));
  }
  entity.keys = std::move(kept);
}

}  // namespace

SourceMap ReadMapSource(std::string_view text, const std::string& file_name) {
  MapTokens tokens(text, file_name);
  SourceMap map;
  while (!tokens.Peek().end) map.entities.push_back(ReadEntity(tokens));
  if (map.entities.empty()) tokens.Fail(0, "holds no entity: a map begins with its worldspawn");
  const std::string* world_class = ClassName(map.entities.front());
  if (!world_class || *world_class != "worldspawn") {
    tokens.Fail(map.entities.front().line, "the first entity is not the worldspawn");
  }
  for (std::size_t i = 0; i < map.entities.size(); ++i) {
    TakeOutKeys(map.entities[i], i == 0 ? &map.wad : nullptr);
    for (const SourceBrush& brush : map.entities[i].brushes) {
      for (const SourceFace& face : brush.faces) map.approximated_faces += face.approximated ? 1 : 0;
    }
  }
  return map;
}

}  // namespace bldosrt
