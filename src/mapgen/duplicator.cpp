#include "mapgen/duplicator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <system_error>
#include <vector>

#include "install/names.h"
#include "mapgen/entity_keys.h"

namespace bldosrt {
namespace {

constexpr std::int16_t kDefaultCount = 1;

// A signed 16-bit decimal number that is the whole text; a number outside -32768 to 32767 does
// not read.
std::optional<std::int16_t> ReadCount(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);  // from_chars takes no plus
  std::int16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void SetParameter(DuplicatorParameters& parameters, std::string_view key, std::string_view value) {
  if (SameText(key, "angle")) {
    parameters.angle = ParseReal(value).value_or(0.0);
  } else if (SameText(key, "origin")) {
    parameters.origin = ParseVector(value).value_or(Vector3{});
  } else if (SameText(key, "offset")) {
    parameters.offset = ParseVector(value).value_or(Vector3{});
  } else if (SameText(key, "count")) {
    parameters.count = ReadCount(value).value_or(kDefaultCount);
  } else if (SameText(key, "sym")) {
    parameters.sym = std::string(value.substr(0, kMaxSymLength));
  }
}

std::optional<TransformKind> MirrorKind(char axis) {
  switch (axis) {
    case 'X': case 'x': return TransformKind::kMirrorX;
    case 'Y': case 'y': return TransformKind::kMirrorY;
    case 'Z': case 'z': return TransformKind::kMirrorZ;
    default: return std::nullopt;
  }
}

// The chain nodes of one duplicator. The rotation and translation stay linked while it writes;
// the mirrors change from copy to copy. Everything is unlinked again when it goes, also when a
// damaged map stops the run half-way.
class CopyPlacement {
 public:
  CopyPlacement(TransformChain& chain, const DuplicatorParameters& parameters);
  ~CopyPlacement();
  CopyPlacement(const CopyPlacement&) = delete;
  CopyPlacement& operator=(const CopyPlacement&) = delete;

  // Turns the rotation and translation to those of copy number `copy` and links its mirrors.
  void Place(int copy);
  void RemoveMirrors();

 private:
  TransformChain& chain_;
  const DuplicatorParameters& parameters_;
  TransformNode* const outer_tail_;  // the last node of outer duplicators; ours go behind it
  const double angle_radians_;
  const bool rotates_;
  const bool translates_;
  TransformNode rotation_;
  TransformNode translation_;
  std::array<TransformNode, kMaxSymLength> mirrors_;
  std::array<bool, kMaxSymLength> mirror_linked_{};
};

CopyPlacement::CopyPlacement(TransformChain& chain, const DuplicatorParameters& parameters)
    : chain_(chain),
      parameters_(parameters),
      outer_tail_(chain.tail),
      angle_radians_(parameters.angle * (std::numbers::pi / 180.0)),
      rotates_(parameters.angle != 0),
      translates_(parameters.offset != Vector3{}) {
  if (translates_) chain_.Append(translation_);
  if (rotates_) {
    rotation_.kind = TransformKind::kRotateZ;
    rotation_.point = parameters.origin;
    chain_.InsertAfter(outer_tail_, rotation_);
  }
}

CopyPlacement::~CopyPlacement() {
  RemoveMirrors();
  if (rotates_) chain_.Remove(rotation_);
  if (translates_) chain_.Remove(translation_);
}

void CopyPlacement::Place(int copy) {
  rotation_.cos_a = std::cos(copy * angle_radians_);
  rotation_.sin_a = std::sin(copy * angle_radians_);
  const Vector3& offset = parameters_.offset;
  translation_.point = Vector3{copy * offset.x, copy * offset.y, copy * offset.z};
  // From the last axis to the first, each in front of those linked before: the chain then holds
  // the mirrors in the order of sym.
  const std::string& sym = parameters_.sym;
  for (std::size_t position = sym.size(); position >= 1; --position) {
    const std::optional<TransformKind> kind = MirrorKind(sym[position - 1]);
    if (((copy >> (position - 1)) & 1) == 0 || !kind) continue;
    TransformNode& mirror = mirrors_[position - 1];
    mirror = TransformNode{};
    mirror.kind = *kind;
    mirror.point = parameters_.origin;
    chain_.InsertAfter(outer_tail_, mirror);
    mirror_linked_[position - 1] = true;
  }
}

void CopyPlacement::RemoveMirrors() {
  for (std::size_t i = 0; i < mirrors_.size(); ++i) {
    if (mirror_linked_[i]) chain_.Remove(mirrors_[i]);
    mirror_linked_[i] = false;
  }
}

// The output of copies: the text goes on to the duplicator's own output and counts against the
// run's budget before it is written.
class CopyOutput : public OutStream {
 public:
  CopyOutput(MapWalk& walk, OutStream* out) : walk_(walk), out_(out) {}
  void Write(const void* data, std::size_t size) override {
    walk_.CountCopiedBytes(size);
    out_->Write(data, size);
  }
  using OutStream::Write;

 private:
  MapWalk& walk_;
  OutStream* out_;
};

// One copy of the list: every record again with the extended chain, except the duplicators
// (this one and any other), which are only read past. So no duplicator copies itself or another,
// and a duplicator's walk over its own list always ends.
void WriteCopy(MapWalk& walk, const std::vector<std::uint8_t>& kinds, RecordOutputs outputs, std::int64_t list_start,
               TransformChain& chain) {
  for (const std::uint8_t code : kinds) {
    const MapRecordKind kind = CheckedKind(walk, code);
    if (kind == MapRecordKind::kDuplicator) {
      SkipKeyBlock(walk);
    } else {
      WriteRecord(kind, walk, outputs, list_start, chain);
    }
  }
}

}  // namespace

DuplicatorParameters ParseDuplicatorParameters(std::string_view text) {
  DuplicatorParameters parameters;
  std::size_t start = 0;
  for (;;) {
    const std::size_t equals = text.find('=', start);
    if (equals == std::string_view::npos) break;
    const std::size_t end = text.find('\r', equals + 1);
    const std::string_view value =
        text.substr(equals + 1, end == std::string_view::npos ? std::string_view::npos : end - equals - 1);
    SetParameter(parameters, text.substr(start, equals - start), value);
    if (end == std::string_view::npos) break;
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return parameters;
}

void WriteDuplicator(MapWalk& walk, RecordOutputs outputs, std::int64_t list_start, TransformChain& chain) {
  // Where nothing is written, the siblings are only read past, and so would be their copies; the
  // walk that writes the siblings makes the copies.
  if (outputs.WritesNothing()) {
    SkipKeyBlock(walk);
    return;
  }
  const DuplicatorParameters parameters = ParseDuplicatorParameters(ReadKeyBlock(walk));
  const std::int64_t after = walk.Position();
  walk.Seek(list_start);
  const std::vector<std::uint8_t> kinds = ReadRecordKinds(walk);
  const std::int64_t first_record = walk.Position();
  CopyPlacement placement(chain, parameters);
  // The text of nested copies reaches the outermost duplicator's counting outputs already.
  CopyOutput entity_copy(walk, outputs.entity_out);
  CopyOutput brush_copy(walk, outputs.brush_out);
  const RecordOutputs counted{outputs.entity_out ? &entity_copy : nullptr, outputs.brush_out ? &brush_copy : nullptr};
  const RecordOutputs copy_outputs = walk.Copying() ? outputs : counted;
  const MapWalk::CopyLevel copying(walk);
  for (int copy = 1; copy <= parameters.count; ++copy) {
    placement.Place(copy);
    walk.Seek(first_record);
    WriteCopy(walk, kinds, copy_outputs, list_start, chain);
    placement.RemoveMirrors();
  }
  walk.Seek(after);
}

}  // namespace bldosrt
