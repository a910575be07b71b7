#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/lump_store.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// A global or field definition of progs.dat: the type code in the low 8 bits of `type` (the
// compiler's own definitions have the high 8 bits 0), the global (or the field's word in an
// entity), and the offset of the name in the strings lump.
struct DefRecord {
  std::uint16_t type = 0;
  std::uint16_t offset = 0;
  std::uint32_t name = 0;

  std::uint8_t TypeCode() const { return static_cast<std::uint8_t>(type & 0xFF); }
};
inline constexpr std::size_t kDefRecordSize = 8;

DefRecord ReadDefRecord(LumpStore& store);
void WriteDefRecord(LumpStore& store, const DefRecord& def);

// The 36-byte function record of progs.dat.
struct FunctionRecord {
  std::int32_t first_statement = 0;  // below 0 for a built-in function
  std::int32_t parameter_start = 0;  // the global of the first parameter
  std::int32_t locals = 0;           // words of parameters and locals
  std::int32_t profile = 0;
  std::int32_t name = 0;  // string offsets
  std::int32_t file = 0;
  std::int32_t parameter_count = 0;
  std::array<std::uint8_t, 8> parameter_sizes{};
};
inline constexpr std::size_t kFunctionRecordSize = 36;

FunctionRecord ReadFunctionRecord(LumpStore& store);
void WriteFunctionRecord(LumpStore& store, const FunctionRecord& function);

// The six lumps of progs.dat, in lump order.
enum Lump : std::size_t { kStatements, kGlobalDefs, kFieldDefs, kFunctions, kStrings, kGlobals, kLumpCount };
inline constexpr std::array<std::int64_t, kLumpCount> kLumpElementSize = {8, 8, 8, 36, 1, 4};

struct LumpRange {
  std::int32_t offset = 0;
  std::int32_t count = 0;  // elements; for the strings lump, bytes
};

// The 60-byte head of progs.dat.
struct ProgsHeader {
  std::int32_t version = 0;
  std::int32_t crc = 0;
  std::array<LumpRange, kLumpCount> lumps{};
  std::int32_t entityfields = 0;
};
inline constexpr std::size_t kProgsHeaderSize = 60;
inline constexpr std::int32_t kProgsVersion = 6;
inline constexpr std::uint32_t kMaxGlobals = 65535;

// Quake's compiled program while the patches extend it: the header as read, the six lumps each in
// a work file "~progs" + lump number + ".tmp" in the current directory, the counters of what is
// appended, and the sorted index of the base program's global definitions. Destroying the image
// closes and deletes the work files.
struct ProgsImage {
  ProgsImage() = default;
  ProgsImage(const ProgsImage&) = delete;
  ProgsImage& operator=(const ProgsImage&) = delete;
  ~ProgsImage();

  ProgsHeader header;
  std::int64_t SourceBase = 0;
  std::array<LumpStore, kLumpCount> stores;
  std::uint32_t GlobalCount = 0;  // the index of the next global; never above kMaxGlobals
  std::int32_t FunctionCount = 0;
  std::int32_t StatementCount = 0;
  std::int32_t StringsSize = 0;
  std::vector<DefRecord> BaseDefIndex;
  // A hash table over the names of BaseDefIndex, made with it: each name (letter case ignored)
  // has a slot holding 16 bits of its hash and its first position in the index, so a lookup reads
  // from the strings lump only the names whose hash it shares instead of every name that a
  // binary search probes.
  struct BaseNameSlot {
    std::uint16_t tag = 0;
    std::uint16_t position = 0;  // the position in BaseDefIndex plus 1; 0 for a free slot
  };
  std::vector<BaseNameSlot> base_name_slots;
  // The positions in BaseDefIndex of the names of kLongName characters or more, in its order.
  std::vector<std::uint16_t> base_long_names;
  std::uint32_t base_strings_size = 0;  // the base program's strings, where its names lie

  LumpStore& Store(Lump lump) { return stores[lump]; }
};

// The work file of a lump: "~progs" + its number from 1 + ".tmp".
std::string LumpStoreName(Lump lump);

// Reads the base program from `source`, positioned at the first byte of progs.dat (which may lie
// inside a PAK archive), into the work files, and closes the stream. A version other than 6, too
// many definitions or a lump outside the source ends the run through FatalError.
void LoadProgs(Console& console, ProgsImage& image, ReadStream& source);
// Builds the sorted index of the base program's global definitions 1 to n-1.
void IndexBaseDefs(Console& console, ProgsImage& image);
// The counters as the header gives them.
void SetCountersFromHeader(ProgsImage& image);

// Names are compared whole. A name of this many characters or more is rare enough to be looked
// for one definition at a time instead of by hash, and the sort of the base definitions orders
// such names by their first this many characters: a strings lump of long names that overlap
// then costs the sort and the indexes no more than names of that length, however far their NULs
// lie.
inline constexpr std::size_t kLongName = 1024;

// The name at a strings-lump offset: the text up to its NUL (or the end of the lump), cut to
// `most` characters.
std::string ReadName(ProgsImage& image, std::uint32_t offset, std::size_t most = SIZE_MAX);
// Whether the name at a strings-lump offset is `name` (letter case ignored), reading no more of
// it than the length of `name` and one byte.
bool NameAtEquals(ProgsImage& image, std::uint32_t offset, std::string_view name);
// The base definition of that name (letter case ignored; among equal names the highest offset).
bool FindBaseDef(ProgsImage& image, std::string_view name, DefRecord& found);

// Appends the text and its NUL to the strings lump; returns the offset at which it starts.
std::uint32_t AddString(ProgsImage& image, std::string_view text);
// Appends one global (three for a vector) and returns the index of the first.
std::uint16_t AddGlobal(ProgsImage& image, std::uint32_t value);
std::uint16_t AddVectorGlobal(ProgsImage& image, const std::array<float, 3>& value);
// Appends `words` zero words to the globals lump without advancing GlobalCount.
void AppendZeroGlobals(ProgsImage& image, std::uint16_t words);
// Moves GlobalCount on; a program that would pass 65,535 globals is refused.
void AdvanceGlobalCount(ProgsImage& image, std::uint32_t words);
// Reads or overwrites one word of an existing global.
std::uint32_t ReadGlobalWord(ProgsImage& image, std::uint16_t global);
void WriteGlobalWord(ProgsImage& image, std::uint32_t global, std::uint32_t value);
// The end of the last field definition, in entity words: where a new field goes.
std::int64_t EndOfLastField(ProgsImage& image);
// Appends a definition record to the global definitions lump.
void AppendGlobalDef(ProgsImage& image, const DefRecord& def);

// The function number held in a global (given in any case) and that function's record; false when
// the number names no function record of the program.
bool ReadFunctionOfGlobal(ProgsImage& image, std::uint16_t global, std::int32_t& number, FunctionRecord& function);
void WriteFunctionAt(ProgsImage& image, std::int32_t number, const FunctionRecord& function);

// Appends one statement.
void EmitStatement(ProgsImage& image, std::uint16_t op, std::uint16_t a, std::uint16_t b, std::uint16_t c);
// Positions the statements lump at a byte of an earlier statement.
void SeekStatement(ProgsImage& image, std::int32_t index, std::int32_t byte_offset);
// Overwrites a 16-bit field of an earlier statement (a jump), leaving the lump at its end.
void PatchStatementField(ProgsImage& image, std::int32_t index, std::int32_t byte_offset, std::int16_t value);

// Writes the image as a new progs.dat: the header, then the lumps in lump order, each starting
// at a multiple of 4; entityfields raised to the end of the last field definition. The file is
// written whole under a temporary name that takes its place at the end, so the name never holds
// a part of it; each byte counts against `budget` when there is one.
void WriteProgs(ProgsImage& image, const std::string& output_path, OutputBudget* budget = nullptr);
// Closes and deletes the six work files.
void DiscardProgsImage(ProgsImage& image);

}  // namespace bldosrt
