#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::test {

// A statement of progs.dat.
struct Statement {
  std::uint16_t op = 0, a = 0, b = 0, c = 0;
  bool operator==(const Statement&) const = default;
};

struct Def {
  std::uint16_t type = 0;
  std::uint16_t offset = 0;
  std::uint32_t name = 0;
};

struct Function {
  std::int32_t first_statement = 0, parameter_start = 0, locals = 0, profile = 0, name = 0, file = 0,
               parameter_count = 0;
  std::array<std::uint8_t, 8> parameter_sizes{};
};

// Builds a small base program the way a QuakeC compiler lays one out: the null string, the null
// definition, field, function and statement, and the 28 reserved globals (the return value and
// the eight parameter slots) before the program's own globals.
class ProgsBuilder {
 public:
  ProgsBuilder();

  std::uint32_t String(std::string_view text);
  // A global with its definition and initial words (one, or three for a vector); returns it.
  std::uint16_t Global(std::string_view name, std::uint16_t type, std::vector<std::uint32_t> words = {});
  // A definition for an existing global, for names defined twice.
  void DefineAt(std::string_view name, std::uint16_t type, std::uint16_t offset);
  // A definition whose name is whatever the strings lump holds at `name`, for damaged programs.
  void DefineNamedAt(std::uint32_t name, std::uint16_t type, std::uint16_t offset) {
    defs_.push_back({type, offset, name});
  }
  // A field with its field definition, and a global of type field holding its word offset.
  std::uint16_t Field(std::string_view name, std::uint16_t type);
  // A function whose body is one OP_DONE (or a built-in when `builtin` is not 0), and a global
  // of type function holding its number; returns the number.
  std::int32_t Function(std::string_view name, std::vector<std::uint8_t> parameter_sizes = {}, std::int32_t builtin = 0);
  void EntityFields(std::int32_t count) { entityfields_ = count; }
  // Makes the strings lump exactly this many bytes long (padding with NULs).
  void PadStrings(std::size_t size);

  // The file, with the lumps laid out in the given order of lump numbers (0 statements ... 5
  // globals) after the header.
  Bytes Build(std::array<int, 6> order = {0, 1, 2, 3, 4, 5}) const;

  std::uint16_t NextGlobal() const { return static_cast<std::uint16_t>(globals_.size()); }

 private:
  std::vector<Statement> statements_;
  std::vector<Def> defs_;
  std::vector<Def> fields_;
  std::vector<struct Function> functions_;
  std::string strings_;
  std::vector<std::uint32_t> globals_;
  std::uint16_t next_field_ = 0;
  std::int32_t entityfields_ = 0;
};

// A small program with the names a patch usually refers to: self, other and world, time, a few
// fields, built-in functions and the functions a patch replaces (PlayerPreThink, W_WeaponFrame).
ProgsBuilder QuakeLikeBase();

// The smallest base program that a run takes: self, the impulse field and W_WeaponFrame; its
// strings lump padded by `strings` bytes, and `globals` globals more ahead of self.
Bytes MinimalBaseProgram(std::size_t strings = 0, int globals = 0);

// A progs.dat read back whole.
struct ProgsFile {
  std::int32_t version = 0, crc = 0, entityfields = 0;
  std::array<std::int32_t, 6> offsets{};
  std::array<std::int32_t, 6> counts{};
  std::vector<Statement> statements;
  std::vector<Def> defs;
  std::vector<Def> fields;
  std::vector<struct Function> functions;
  std::string strings;
  std::vector<std::uint32_t> globals;

  std::string NameAt(std::uint32_t offset) const;
  // The last global definition of that name (exact case).
  std::optional<Def> FindDef(std::string_view name) const;
  float GlobalFloat(std::uint16_t global) const;
};

ProgsFile ReadProgs(const Bytes& bytes);

}  // namespace bldosrt::test
