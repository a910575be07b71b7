/*
 * Writes small progs.dat images from in-memory tables and parses such files back into tables. The
 * adding calls only append, so the string offsets, global offsets and function numbers they hand
 * out stay valid until Build turns the tables into six lumps behind a 60-byte header. ReadProgs
 * follows the offsets and counts of that header, so it does not depend on the order of the lumps.
 * The element sizes of 8, 8, 8, 36, 1 and 4 bytes have to agree on both sides.
 */
#include "support/progs_builder.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "compiler/qc_codes.h"
#include "platform/byte_cursor.h"

namespace bldosrt::test {
namespace {

constexpr std::uint16_t kReservedGlobals = 28;
constexpr std::uint16_t kFieldType = 5;
constexpr std::uint16_t kFunctionType = 6;

// Only the low byte holds the type, so flag bits above it do not hide a vector: 0x8003 still takes
// 3 words.
std::uint16_t WordsOf(std::uint16_t type) { return (type & 0xFF) == 3 ? 3 : 1; }

// Two 16-bit values and one 32-bit value make the 8 bytes that ReadProgs counts for each
// definition and field.
void PutDef(ByteWriter& out, const Def& def) {
  out.PutU16(def.type);
  out.PutU16(def.offset);
  out.PutU32(def.name);
}

Def ReadDef(ByteReader& in) {
  Def def;
  def.type = in.ReadU16();
  def.offset = in.ReadU16();
  def.name = in.ReadU32();
  return def;
}

}  // namespace

// Entry 0 of each table is used up here, so real entries start at 1, the first string at offset 1
// and the first global at 28.
ProgsBuilder::ProgsBuilder() {
  strings_.assign(1, '\0');
  statements_.push_back({});
  defs_.push_back({});
  fields_.push_back({});
  functions_.push_back({});
  globals_.assign(kReservedGlobals, 0);
}

// The offset is taken before the text goes in. Equal texts are not shared: a second call with the
// same text stores a second copy at a new offset.
std::uint32_t ProgsBuilder::String(std::string_view text) {
  const auto offset = static_cast<std::uint32_t>(strings_.size());
  strings_.append(text);
  strings_.push_back('\0');
  return offset;
}

std::uint16_t ProgsBuilder::Global(std::string_view name, std::uint16_t type, std::vector<std::uint32_t> words) {
  const auto offset = static_cast<std::uint16_t>(globals_.size());
  // The type decides the size: missing words become 0 and surplus ones are dropped, so a
  // definition always covers exactly the words that were added for it.
  words.resize(WordsOf(type), 0);
  globals_.insert(globals_.end(), words.begin(), words.end());
  defs_.push_back({type, offset, String(name)});
  return offset;
}

// Adds no words to the globals. FindDef takes the last match, so a name defined again here
// resolves to this offset.
void ProgsBuilder::DefineAt(std::string_view name, std::uint16_t type, std::uint16_t offset) {
  defs_.push_back({type, offset, String(name)});
}

// Field offsets count words within an entity, apart from the globals. After a float at 0, a vector
// gets 1 and the next field 4. The result is this offset, not the number of the global that holds
// it.
std::uint16_t ProgsBuilder::Field(std::string_view name, std::uint16_t type) {
  const std::uint16_t offset = next_field_;
  const std::uint32_t name_offset = String(name);
  fields_.push_back({type, offset, name_offset});
  next_field_ = static_cast<std::uint16_t>(next_field_ + WordsOf(type));
  const auto global = static_cast<std::uint16_t>(globals_.size());
  globals_.push_back(offset);
  defs_.push_back({kFieldType, global, name_offset});
  return offset;
}

std::int32_t ProgsBuilder::Function(std::string_view name, std::vector<std::uint8_t> parameter_sizes,
                                    std::int32_t builtin) {
  // The word struct is needed because inside the class the method Function hides the type of the
  // same name.
  struct Function function;
  function.name = static_cast<std::int32_t>(String(name));
  function.file = static_cast<std::int32_t>(String("base.qc"));
  // The parameters' words are the next globals to be added, so the start has to be noted before
  // the loop grows the table. Sizes {1, 1, 1} give three zeroed words and locals of 3.
  function.parameter_start = static_cast<std::int32_t>(globals_.size());
  function.parameter_count = static_cast<std::int32_t>(parameter_sizes.size());
  for (std::size_t i = 0; i < parameter_sizes.size() && i < 8; ++i) {
    function.parameter_sizes[i] = parameter_sizes[i];
    function.locals += parameter_sizes[i];
    globals_.insert(globals_.end(), parameter_sizes[i], 0);
  }
  // A built-in is marked by a negative first statement: number 18 is stored as -18 and gets no
  // statement. Any other function points at a zeroed statement of its own.
  if (builtin != 0) {
    function.first_statement = -builtin;
  } else {
    function.first_statement = static_cast<std::int32_t>(statements_.size());
    statements_.push_back({});
  }
  const auto number = static_cast<std::int32_t>(functions_.size());
  functions_.push_back(function);
  // This global comes after the parameter words, so it lies past the function's locals.
  const auto global = static_cast<std::uint16_t>(globals_.size());
  globals_.push_back(static_cast<std::uint32_t>(number));
  defs_.push_back({kFunctionType, global, static_cast<std::uint32_t>(function.name)});
  return number;
}

// Only grows the lump; a smaller size throws instead of cutting off names. Call it after the last
// name is added, since a later String would lengthen the lump again.
void ProgsBuilder::PadStrings(std::size_t size) {
  if (strings_.size() > size) throw std::logic_error("strings already longer");
  strings_.resize(size, '\0');
}

Bytes ProgsBuilder::Build(std::array<int, 6> order) const {
  std::array<Bytes, 6> lumps;
  ByteWriter statements;
  for (const Statement& s : statements_) {
    statements.PutU16(s.op);
    statements.PutU16(s.a);
    statements.PutU16(s.b);
    statements.PutU16(s.c);
  }
  lumps[0] = statements.Take();
  ByteWriter defs;
  for (const Def& def : defs_) PutDef(defs, def);
  lumps[1] = defs.Take();
  ByteWriter fields;
  for (const Def& def : fields_) PutDef(fields, def);
  lumps[2] = fields.Take();
  ByteWriter functions;
  for (const struct Function& f : functions_) {
    // Seven 32-bit values and eight size bytes make the 36 bytes of a function record, in the
    // order ReadProgs takes them.
    for (std::int32_t v : {f.first_statement, f.parameter_start, f.locals, f.profile, f.name, f.file, f.parameter_count}) {
      functions.PutI32(v);
    }
    functions.PutBytes(f.parameter_sizes);
  }
  lumps[3] = functions.Take();
  lumps[4] = ToBytes(strings_);
  ByteWriter globals;
  for (std::uint32_t g : globals_) globals.PutU32(g);
  lumps[5] = globals.Take();
  // Counts are in elements, not bytes, and stay in lump-number order whatever the layout.
  const std::array<std::int32_t, 6> counts = {
      static_cast<std::int32_t>(statements_.size()), static_cast<std::int32_t>(defs_.size()),
      static_cast<std::int32_t>(fields_.size()),     static_cast<std::int32_t>(functions_.size()),
      static_cast<std::int32_t>(strings_.size()),    static_cast<std::int32_t>(globals_.size())};

  std::array<std::int32_t, 6> offsets{};
  // The header takes 60 bytes: two values, six pairs and the field count, 8 + 48 + 4. Lumps follow
  // without padding: with nothing added and the default order they start at 60, 68, 76, 84, 120
  // and 121. The writing loop below must use the same order, or the offsets would point at the
  // wrong lumps.
  std::int32_t position = 60;
  for (int lump : order) {
    offsets[static_cast<std::size_t>(lump)] = position;
    position += static_cast<std::int32_t>(lumps[static_cast<std::size_t>(lump)].size());
  }
  ByteWriter out;
  out.PutI32(6);
  out.PutI32(12345);
  for (std::size_t i = 0; i < 6; ++i) {
    out.PutI32(offsets[i]);
    out.PutI32(counts[i]);
  }
  // An override of 0 counts as none, and the words used by the fields are written instead.
  out.PutI32(entityfields_ != 0 ? entityfields_ : next_field_);
  for (int lump : order) out.PutBytes(lumps[static_cast<std::size_t>(lump)]);
  return out.Take();
}

// The order of the calls fixes the numbers: self is global 28 and mapname 32, health is field word
// 0, origin 1 and think 4. The fields end at 10 words.
ProgsBuilder QuakeLikeBase() {
  ProgsBuilder base;
  base.Global("self", 4);
  base.Global("other", 4);
  base.Global("world", 4);
  base.Global("time", 2);
  base.Global("mapname", 1);
  base.Field("health", 2);
  base.Field("origin", 3);
  base.Field("think", 6);
  base.Field("classname", 1);
  base.Field("enemy", 4);
  base.Field("impulse", 2);
  base.Field("nextthink", 2);
  base.Field("frame", 2);
  base.Function("find", {1, 1, 1}, 18);
  base.Function("bprint", {1}, 23);
  base.Function("PlayerPreThink");
  base.Function("W_WeaponFrame");
  base.Function("T_Damage", {1, 1, 1, 1});
  return base;
}

// The extra globals come first and push self up: with two of them it moves from 28 to 30. Padding
// comes last because each name lengthens the strings; `strings` is the final length of the lump,
// and one too short for the names throws.
Bytes MinimalBaseProgram(std::size_t strings, int globals) {
  ProgsBuilder base;
  for (int i = 0; i < globals; ++i) base.Global("counter" + std::to_string(i), qc_type::kFloat);
  base.Global("self", qc_type::kEntity);
  base.Field("impulse", qc_type::kFloat);
  base.Function("W_WeaponFrame");
  if (strings > 0) base.PadStrings(strings);
  return base.Build();
}

// An offset past the end gives an empty name. A last string without a terminator still ends, at
// the NUL that c_str() supplies.
std::string ProgsFile::NameAt(std::uint32_t offset) const {
  if (offset >= strings.size()) return {};
  return std::string(strings.c_str() + offset);
}

std::optional<Def> ProgsFile::FindDef(std::string_view name) const {
  std::optional<Def> found;
  for (const Def& def : defs) {
    if (NameAt(def.name) == name) found = def;
  }
  return found;
}

// Globals are kept as raw 32-bit words, so the bits are reinterpreted, not converted. An index
// outside the table throws.
float ProgsFile::GlobalFloat(std::uint16_t global) const { return std::bit_cast<float>(globals.at(global)); }

ProgsFile ReadProgs(const Bytes& bytes) {
  ProgsFile file;
  ByteReader head(bytes);
  file.version = head.ReadI32();
  file.crc = head.ReadI32();
  for (std::size_t i = 0; i < 6; ++i) {
    file.offsets[i] = head.ReadI32();
    file.counts[i] = head.ReadI32();
  }
  file.entityfields = head.ReadI32();
  // Each reader sees just its own lump. The count is scaled by the element size, so two functions
  // span 72 bytes.
  auto lump = [&](std::size_t i, std::size_t element) {
    const auto start = static_cast<std::size_t>(file.offsets[i]);
    const std::size_t size = static_cast<std::size_t>(file.counts[i]) * element;
    if (start + size > bytes.size()) throw std::runtime_error("lump outside the file");
    return ByteReader(std::span<const std::uint8_t>(bytes.data() + start, size));
  };
  ByteReader statements = lump(0, 8);
  for (std::int32_t i = 0; i < file.counts[0]; ++i) {
    Statement s;
    s.op = statements.ReadU16();
    s.a = statements.ReadU16();
    s.b = statements.ReadU16();
    s.c = statements.ReadU16();
    file.statements.push_back(s);
  }
  ByteReader defs = lump(1, 8);
  for (std::int32_t i = 0; i < file.counts[1]; ++i) file.defs.push_back(ReadDef(defs));
  ByteReader fields = lump(2, 8);
  for (std::int32_t i = 0; i < file.counts[2]; ++i) file.fields.push_back(ReadDef(fields));
  ByteReader functions = lump(3, 36);
  for (std::int32_t i = 0; i < file.counts[3]; ++i) {
    struct Function f;
    f.first_statement = functions.ReadI32();
    f.parameter_start = functions.ReadI32();
    f.locals = functions.ReadI32();
    f.profile = functions.ReadI32();
    f.name = functions.ReadI32();
    f.file = functions.ReadI32();
    f.parameter_count = functions.ReadI32();
    functions.ReadBytes(f.parameter_sizes.data(), 8);
    file.functions.push_back(f);
  }
  // The lump is copied whole with its NULs, which keeps the name offsets in the other tables
  // usable as they are.
  ByteReader strings = lump(4, 1);
  file.strings.resize(static_cast<std::size_t>(file.counts[4]));
  strings.ReadBytes(file.strings.data(), file.strings.size());
  ByteReader globals = lump(5, 4);
  for (std::int32_t i = 0; i < file.counts[5]; ++i) file.globals.push_back(globals.ReadU32());
  return file;
}

}  // namespace bldosrt::test
