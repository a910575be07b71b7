#include "compiler/progs_image.h"

#include <algorithm>
#include <new>
#include <utility>

#include "compiler/compile_patches.h"
#include "compiler/name_table.h"
#include "compiler/qc_codes.h"
#include "platform/byte_cursor.h"
#include "platform/io_error.h"

namespace bldosrt {
namespace {

constexpr std::int64_t kMaxBaseDefBytes = 65520;
constexpr std::size_t kCopyBlock = 16384;
// A name is read from the strings lump in pieces of this many characters.
constexpr std::size_t kNamePiece = 64;
constexpr std::int64_t kParagraph = 16;
constexpr std::size_t kStringsPages = 8;

ProgsHeader ReadHeader(ReadStream& source) {
  ProgsHeader header;
  header.version = source.ReadI32();
  header.crc = source.ReadI32();
  for (LumpRange& lump : header.lumps) {
    lump.offset = source.ReadI32();
    lump.count = source.ReadI32();
  }
  header.entityfields = source.ReadI32();
  return header;
}

void PutHeader(ByteWriter& out, const ProgsHeader& header) {
  out.PutI32(header.version);
  out.PutI32(header.crc);
  for (const LumpRange& lump : header.lumps) {
    out.PutI32(lump.offset);
    out.PutI32(lump.count);
  }
  out.PutI32(header.entityfields);
}

// Every lump lies inside the source: its bytes can be copied without reading past the end.
bool LumpsInsideSource(const ProgsImage& image, std::int64_t source_size) {
  for (std::size_t i = 0; i < kLumpCount; ++i) {
    const LumpRange& lump = image.header.lumps[i];
    if (lump.offset < 0 || lump.count < 0) return false;
    const std::int64_t end = image.SourceBase + lump.offset + lump.count * kLumpElementSize[i];
    if (end > source_size) return false;
  }
  return true;
}

// The name at an offset of the in-memory strings copy as the sort compares it: at most its first
// kLongName characters.
std::string_view NameIn(const std::vector<char>& strings, std::uint32_t offset) {
  if (offset >= strings.size()) return {};
  const char* start = strings.data() + offset;
  const char* end = std::find(start, start + std::min(kLongName, strings.size() - offset), '\0');
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

// CompareNames of the names at two offsets of the strings copy (as NameIn reads them), walking
// both at once: a name ends at its NUL, after kLongName characters or at the end of the
// copy, and an offset past the end is an empty name.
int CompareNamesAt(const std::vector<char>& strings, std::uint32_t x, std::uint32_t y) {
  const std::size_t size = strings.size();
  const auto upper = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
  };
  for (std::size_t i = x, j = y, k = 0;; ++i, ++j, ++k) {
    const bool x_ended = k == kLongName || i >= size || strings[i] == '\0';
    const bool y_ended = k == kLongName || j >= size || strings[j] == '\0';
    if (x_ended || y_ended) return x_ended == y_ended ? 0 : (x_ended ? -1 : 1);
    const unsigned char a = upper(strings[i]);
    const unsigned char b = upper(strings[j]);
    if (a != b) return a < b ? -1 : 1;
  }
}

// The order of the index: by name, then by offset from the highest to the lowest.
struct BaseDefOrder {
  const std::vector<char>& strings;
  bool operator()(const DefRecord& x, const DefRecord& y) const {
    const int by_name = CompareNamesAt(strings, x.name, y.name);
    return by_name != 0 ? by_name < 0 : x.offset > y.offset;
  }
};

// The quicksort of the index, kept as it stands so that definitions equal in name and offset
// land in the same order as they always have.
void SortBaseDefs(std::vector<DefRecord>& defs, const BaseDefOrder& before, std::int64_t low, std::int64_t high) {
  while (true) {
    std::int64_t i = low;
    std::int64_t j = high;
    const DefRecord pivot = defs[static_cast<std::size_t>((low + high) / 2)];
    while (i <= j) {
      while (before(defs[static_cast<std::size_t>(i)], pivot)) ++i;
      while (before(pivot, defs[static_cast<std::size_t>(j)])) --j;
      if (i <= j) {
        std::swap(defs[static_cast<std::size_t>(i)], defs[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (low < j) SortBaseDefs(defs, before, low, j);
    if (i >= high) return;
    low = i;
  }
}

// Little-endian fields of a record being put together before it is written in one piece.
void PutU16(std::uint8_t* field, std::uint16_t value) {
  field[0] = static_cast<std::uint8_t>(value);
  field[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* field, std::uint32_t value) {
  PutU16(field, static_cast<std::uint16_t>(value));
  PutU16(field + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t SlotTag(std::uint32_t hash) { return static_cast<std::uint16_t>(hash >> 16); }

// Enters the first definition of each name of the sorted index into the hash table; equal names
// lie side by side in the index, the one with the highest offset first. Long names go to their
// own list instead, in the order of the index.
void HashBaseNames(ProgsImage& image, const std::vector<char>& strings) {
  std::size_t slots = 16;
  while (slots < 2 * image.BaseDefIndex.size()) slots *= 2;
  image.base_name_slots.assign(slots, ProgsImage::BaseNameSlot{});
  image.base_long_names.clear();
  image.base_strings_size = static_cast<std::uint32_t>(strings.size());
  std::string_view previous;
  for (std::size_t i = 0; i < image.BaseDefIndex.size(); ++i) {
    const std::string_view name = NameIn(strings, image.BaseDefIndex[i].name);
    if (name.size() == kLongName) {
      image.base_long_names.push_back(static_cast<std::uint16_t>(i));
      continue;
    }
    if (i > 0 && CompareNames(name, previous) == 0) continue;
    previous = name;
    const std::uint32_t hash = HashName(name);
    std::size_t slot = hash & (slots - 1);
    while (image.base_name_slots[slot].position != 0) slot = (slot + 1) & (slots - 1);
    image.base_name_slots[slot] = {SlotTag(hash), static_cast<std::uint16_t>(i + 1)};
  }
}

// Whether the name at a strings-lump offset, read whole up to its NUL, to `limit` (the end of the
// strings it may lie in) or to the end of the lump, is `name`, letter case ignored. The byte behind
// the length of `name` is read first, which tells most names of another length apart at once;
// the rest is compared piece by piece up to the first difference.
bool NameAtEquals(ProgsImage& image, std::uint32_t offset, std::string_view name, std::uint32_t limit) {
  if (offset >= limit) return name.empty();
  if (limit - offset < name.size()) return false;
  LumpStore& strings = image.Store(kStrings);
  bool equal = true;
  if (limit - offset > name.size()) {
    char behind = 0;
    strings.Seek(static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(name.size()));
    strings.Read(&behind, 1);
    equal = behind == '\0';
  }
  strings.Seek(offset);
  char piece[kNamePiece];
  // A name's bytes never hold a NUL: a stored one differs from the name there.
  for (std::size_t at = 0; equal && at < name.size(); at += sizeof piece) {
    const std::size_t size = std::min(sizeof piece, name.size() - at);
    strings.Read(piece, size);
    equal = CompareNames(std::string_view(piece, size), name.substr(at, size)) == 0;
  }
  strings.SeekEnd();
  return equal;
}

// Copies the whole store to the output, which stands at `position`. The pieces end where the
// output's position passes a multiple of the block size, so that the output's buffer fills to the
// size it is flushed at and is never made larger for a piece that would run past it.
void CopyStore(LumpStore& store, OutStream& output, std::int64_t position) {
  std::vector<std::uint8_t> block(kCopyBlock);
  store.Seek(0);
  for (std::int64_t left = store.Size(); left > 0;) {
    const auto block_size = static_cast<std::int64_t>(kCopyBlock);
    const std::int64_t to_boundary = block_size - position % block_size;
    const auto chunk = static_cast<std::size_t>(std::min(left, to_boundary));
    store.Read(block.data(), chunk);
    output.Write(block.data(), chunk);
    left -= static_cast<std::int64_t>(chunk);
    position += static_cast<std::int64_t>(chunk);
  }
  store.SeekEnd();
}

}  // namespace

DefRecord ReadDefRecord(LumpStore& store) {
  DefRecord def;
  def.type = store.ReadU16();    // 0: type, bit 15 the save flag
  def.offset = store.ReadU16();  // 2: global, or field word
  def.name = store.ReadU32();    // 4: name in the strings lump
  return def;
}

void WriteDefRecord(LumpStore& store, const DefRecord& def) {
  std::array<std::uint8_t, kDefRecordSize> record;
  PutU16(record.data() + 0, def.type);    // 0: type
  PutU16(record.data() + 2, def.offset);  // 2: global, or field word
  PutU32(record.data() + 4, def.name);    // 4: name in the strings lump
  store.Write(record.data(), record.size());
}

FunctionRecord ReadFunctionRecord(LumpStore& store) {
  FunctionRecord function;
  function.first_statement = store.ReadI32();  // 0
  function.parameter_start = store.ReadI32();  // 4
  function.locals = store.ReadI32();           // 8
  function.profile = store.ReadI32();          // 12
  function.name = store.ReadI32();             // 16
  function.file = store.ReadI32();             // 20
  function.parameter_count = store.ReadI32();  // 24
  store.Read(function.parameter_sizes.data(), function.parameter_sizes.size());  // 28: 8 sizes
  return function;
}

void WriteFunctionRecord(LumpStore& store, const FunctionRecord& function) {
  store.WriteU32(static_cast<std::uint32_t>(function.first_statement));
  store.WriteU32(static_cast<std::uint32_t>(function.parameter_start));
  store.WriteU32(static_cast<std::uint32_t>(function.locals));
  store.WriteU32(static_cast<std::uint32_t>(function.profile));
  store.WriteU32(static_cast<std::uint32_t>(function.name));
  store.WriteU32(static_cast<std::uint32_t>(function.file));
  store.WriteU32(static_cast<std::uint32_t>(function.parameter_count));
  store.Write(function.parameter_sizes.data(), function.parameter_sizes.size());
}

ProgsImage::~ProgsImage() { DiscardProgsImage(*this); }

std::string LumpStoreName(Lump lump) { return "~progs" + std::to_string(static_cast<int>(lump) + 1) + ".tmp"; }

void LoadProgs(Console& console, ProgsImage& image, ReadStream& source) {
  image.SourceBase = source.Position();
  image.header = ReadHeader(source);
  if (image.header.version != kProgsVersion) FatalError(console, "Unknown file version in Quake's Progs.dat");
  const ProgsHeader& header = image.header;
  if (static_cast<std::int64_t>(header.lumps[kGlobalDefs].count) * 8 > kMaxBaseDefBytes ||
      header.lumps[kGlobals].count > static_cast<std::int32_t>(kMaxGlobals)) {
    FatalError(console, "Too many variables (>64kb) in original Progs.dat");
  }
  // The lumps are checked against the source before anything is copied, so a cut or damaged
  // program stops here instead of turning into zeros.
  if (source.Failed() || !LumpsInsideSource(image, source.Size())) {
    FatalError(console, "Quake's Progs.dat is damaged or cut short");
  }
  for (std::size_t i = 0; i < kLumpCount; ++i) {
    LumpStore& store = image.stores[i];
    // The base program's names are read again at every lookup that finds one.
    store.Create(LumpStoreName(static_cast<Lump>(i)), i == kStrings ? kStringsPages : LumpStore::kAppendPages);
    source.Seek(image.SourceBase + header.lumps[i].offset);
    CopyBytes(source, store, header.lumps[i].count * kLumpElementSize[i]);
    store.SeekEnd();
  }
  source.Close();
}

void IndexBaseDefs(Console& console, ProgsImage& image) {
  const std::int32_t n = image.header.lumps[kGlobalDefs].count;
  image.BaseDefIndex.clear();
  image.base_name_slots.clear();
  if (n <= 1) return;
  LumpStore& defs = image.Store(kGlobalDefs);
  defs.Seek(kDefRecordSize);
  image.BaseDefIndex.reserve(static_cast<std::size_t>(n - 1));
  for (std::int32_t i = 1; i < n; ++i) image.BaseDefIndex.push_back(ReadDefRecord(defs));
  defs.SeekEnd();

  LumpStore& strings_store = image.Store(kStrings);
  std::vector<char> strings;
  try {
    strings.resize(static_cast<std::size_t>(strings_store.Size()));
  } catch (const std::bad_alloc&) {
    // The amount of free memory is not known beforehand here: a copy that cannot be had is
    // reported with the whole of it as missing.
    const std::int64_t paragraphs = (strings_store.Size() + kParagraph - 1) / kParagraph;
    FatalError(console, "Not enough memory to load Progs.dat (" + std::to_string(paragraphs / 64 + 1) + "kb missing)");
  }
  strings_store.Seek(0);
  strings_store.Read(strings.data(), strings.size());
  strings_store.SeekEnd();
  SortBaseDefs(image.BaseDefIndex, BaseDefOrder{strings}, 0, static_cast<std::int64_t>(image.BaseDefIndex.size()) - 1);
  HashBaseNames(image, strings);
}

void SetCountersFromHeader(ProgsImage& image) {
  image.GlobalCount = static_cast<std::uint32_t>(image.header.lumps[kGlobals].count);
  image.FunctionCount = image.header.lumps[kFunctions].count;
  image.StatementCount = image.header.lumps[kStatements].count;
  image.StringsSize = image.header.lumps[kStrings].count;
}

std::string ReadName(ProgsImage& image, std::uint32_t offset, std::size_t most) {
  LumpStore& strings = image.Store(kStrings);
  std::string name;
  char buffer[kNamePiece];
  strings.Seek(offset);
  while (name.size() < most) {
    const std::size_t got = strings.Read(buffer, std::min(sizeof buffer, most - name.size()));
    const char* end = std::find(buffer, buffer + got, '\0');
    name.append(buffer, static_cast<std::size_t>(end - buffer));
    if (end != buffer + got || got < sizeof buffer) break;
  }
  strings.SeekEnd();
  return name;
}

bool FindBaseDef(ProgsImage& image, std::string_view name, DefRecord& found) {
  if (name.size() >= kLongName) {
    // The long names in the order of the index: the first that matches has the highest offset.
    for (const std::uint16_t position : image.base_long_names) {
      const DefRecord& def = image.BaseDefIndex[position];
      if (NameAtEquals(image, def.name, name, image.base_strings_size)) {
        found = def;
        return true;
      }
    }
    return false;
  }
  const std::size_t slots = image.base_name_slots.size();
  if (slots == 0) return false;
  const std::uint32_t hash = HashName(name);
  for (std::size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
    const ProgsImage::BaseNameSlot& entry = image.base_name_slots[slot];
    if (entry.position == 0) return false;
    if (entry.tag != SlotTag(hash)) continue;
    const DefRecord& def = image.BaseDefIndex[entry.position - 1u];
    if (NameAtEquals(image, def.name, name, image.base_strings_size)) {
      found = def;
      return true;
    }
  }
}

bool NameAtEquals(ProgsImage& image, std::uint32_t offset, std::string_view name) {
  return NameAtEquals(image, offset, name, static_cast<std::uint32_t>(image.Store(kStrings).Size()));
}

std::uint32_t AddString(ProgsImage& image, std::string_view text) {
  LumpStore& strings = image.Store(kStrings);
  strings.Seek(image.StringsSize);
  strings.Write(text.data(), text.size());
  strings.Write("", 1);
  const auto offset = static_cast<std::uint32_t>(image.StringsSize);
  image.StringsSize += static_cast<std::int32_t>(text.size() + 1);
  return offset;
}

void AdvanceGlobalCount(ProgsImage& image, std::uint32_t words) {
  // Statements and definitions address globals with 16 bits.
  if (image.GlobalCount + words > kMaxGlobals) throw CompileFailure{"Too many variables (>64kb) in the new Progs.dat"};
  image.GlobalCount += words;
}

std::uint16_t AddGlobal(ProgsImage& image, std::uint32_t value) {
  const auto index = static_cast<std::uint16_t>(image.GlobalCount);
  AdvanceGlobalCount(image, 1);
  LumpStore& globals = image.Store(kGlobals);
  globals.SeekEnd();
  globals.WriteU32(value);
  return index;
}

std::uint16_t AddVectorGlobal(ProgsImage& image, const std::array<float, 3>& value) {
  const auto index = static_cast<std::uint16_t>(image.GlobalCount);
  AdvanceGlobalCount(image, 3);
  LumpStore& globals = image.Store(kGlobals);
  globals.SeekEnd();
  for (float component : value) globals.WriteU32(std::bit_cast<std::uint32_t>(component));
  return index;
}

void AppendZeroGlobals(ProgsImage& image, std::uint16_t words) {
  LumpStore& globals = image.Store(kGlobals);
  globals.SeekEnd();
  for (std::uint16_t i = 0; i < words; ++i) globals.WriteU32(0);
}

std::uint32_t ReadGlobalWord(ProgsImage& image, std::uint16_t global) {
  LumpStore& globals = image.Store(kGlobals);
  globals.Seek(static_cast<std::int64_t>(global) * 4);
  const std::uint32_t value = globals.ReadU32();
  globals.SeekEnd();
  return value;
}

void WriteGlobalWord(ProgsImage& image, std::uint32_t global, std::uint32_t value) {
  LumpStore& globals = image.Store(kGlobals);
  globals.Seek(static_cast<std::int64_t>(global) * 4);
  globals.WriteU32(value);
  globals.SeekEnd();
}

std::int64_t EndOfLastField(ProgsImage& image) {
  LumpStore& fields = image.Store(kFieldDefs);
  if (fields.Size() < static_cast<std::int64_t>(kDefRecordSize)) return 0;
  fields.Seek(fields.Size() - static_cast<std::int64_t>(kDefRecordSize));
  const DefRecord last = ReadDefRecord(fields);
  fields.SeekEnd();
  return static_cast<std::int64_t>(last.offset) + TypeSize(last.TypeCode());
}

void AppendGlobalDef(ProgsImage& image, const DefRecord& def) {
  LumpStore& defs = image.Store(kGlobalDefs);
  defs.SeekEnd();
  WriteDefRecord(defs, def);
}

bool ReadFunctionOfGlobal(ProgsImage& image, std::uint16_t global, std::int32_t& number, FunctionRecord& function) {
  number = static_cast<std::int32_t>(ReadGlobalWord(image, global));
  if (number < 0 || number >= image.FunctionCount) return false;
  LumpStore& functions = image.Store(kFunctions);
  functions.Seek(static_cast<std::int64_t>(number) * static_cast<std::int64_t>(kFunctionRecordSize));
  function = ReadFunctionRecord(functions);
  functions.SeekEnd();
  return true;
}

void WriteFunctionAt(ProgsImage& image, std::int32_t number, const FunctionRecord& function) {
  LumpStore& functions = image.Store(kFunctions);
  functions.Seek(static_cast<std::int64_t>(number) * static_cast<std::int64_t>(kFunctionRecordSize));
  WriteFunctionRecord(functions, function);
  functions.SeekEnd();
}

void EmitStatement(ProgsImage& image, std::uint16_t op, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  LumpStore& statements = image.Store(kStatements);
  statements.Seek(static_cast<std::int64_t>(image.StatementCount) * 8);
  std::array<std::uint8_t, 8> statement;
  PutU16(statement.data() + 0, op);  // 0: operation
  PutU16(statement.data() + 2, a);   // 2, 4, 6: the operands
  PutU16(statement.data() + 4, b);
  PutU16(statement.data() + 6, c);
  statements.Write(statement.data(), statement.size());
  ++image.StatementCount;
}

void SeekStatement(ProgsImage& image, std::int32_t index, std::int32_t byte_offset) {
  image.Store(kStatements).Seek(static_cast<std::int64_t>(index) * 8 + byte_offset);
}

void PatchStatementField(ProgsImage& image, std::int32_t index, std::int32_t byte_offset, std::int16_t value) {
  SeekStatement(image, index, byte_offset);
  image.Store(kStatements).WriteU16(static_cast<std::uint16_t>(value));
  SeekStatement(image, image.StatementCount, 0);
}

void WriteProgs(ProgsImage& image, const std::string& output_path, OutputBudget* budget) {
  // Every offset and count is known before the first byte goes out, so the header is written
  // first and the output never has to be rewound.
  ProgsHeader header = image.header;
  std::int64_t position = static_cast<std::int64_t>(kProgsHeaderSize);
  std::array<std::int64_t, kLumpCount> padding{};
  for (std::size_t i = 0; i < kLumpCount; ++i) {
    const std::int64_t size = image.stores[i].Size();
    header.lumps[i].offset = static_cast<std::int32_t>(position);
    header.lumps[i].count = static_cast<std::int32_t>(size / kLumpElementSize[i]);
    padding[i] = size % 4 == 0 ? 0 : 3 - ((size - 1) % 4);
    position += size + padding[i];
  }
  if (position > INT32_MAX) throw CompileFailure{"Too many variables (>64kb) in the new Progs.dat"};
  header.entityfields = static_cast<std::int32_t>(
      std::max<std::int64_t>(header.entityfields, EndOfLastField(image)));

  // Written whole under a temporary name: an engine started by hand never loads a part of it.
  WriteStream output(budget);
  if (!output.CreateReplacing(output_path)) ThrowIoError("creating " + output_path);
  ByteWriter head;
  PutHeader(head, header);
  output.Write(head.Bytes().data(), head.Size());
  const std::uint8_t zeros[4] = {};
  for (std::size_t i = 0; i < kLumpCount; ++i) {
    // Each lump starts at the offset just put into the header.
    CopyStore(image.stores[i], output, header.lumps[i].offset);
    output.Write(zeros, static_cast<std::size_t>(padding[i]));
  }
  if (!output.Close()) ThrowIoError("writing " + output_path);
}

void DiscardProgsImage(ProgsImage& image) {
  for (std::size_t i = kLumpCount; i-- > 0;) image.stores[i].CloseAndDelete();
}

}  // namespace bldosrt
