#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/progs_image.h"

namespace bldosrt {

// Compares two names as the compiler orders them: byte by byte, a-z counting as A-Z, the first
// differing byte deciding as an unsigned value, a shorter name first. Negative, 0 or positive.
int CompareNames(std::string_view a, std::string_view b);

// The order of names in the compiler's tables.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNames(a, b) < 0; }
};

// A hash of a name that ignores the letter case of a-z, as the names compare.
std::uint32_t HashName(std::string_view name);

// Hashing and equality of names ignoring letter case, for the compiler's hash tables.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return HashName(name); }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && CompareNames(a, b) == 0;
  }
};

// The compiler's names, letter case ignored. Inserting a name that the table holds already
// leaves the table unchanged. Only lookups are ever asked of it, so it is kept by hash rather
// than sorted: a patch's every name token is looked up here.
class NameTable {
 public:
  // The definition of the name, or null.
  const DefRecord* Find(std::string_view name) const;
  void Insert(std::string_view name, const DefRecord& def) { entries_.emplace(std::string(name), def); }
  std::size_t Size() const { return entries_.size(); }

  // What a block's first LOCAL keeps, so that the block's own names go again at its end.
  struct Snapshot {
    std::vector<std::string> names;  // sorted by NameLess
  };
  Snapshot TakeSnapshot() const;
  // Removes every name that the snapshot does not hold.
  void Restore(const Snapshot& snapshot);

 private:
  // Each name as it was written, with its definition.
  std::unordered_map<std::string, DefRecord, NameHash, NameEqual> entries_;
};

// Enters a name with its definition into a table.
void AddNameEntry(std::string_view name, const DefRecord& def, NameTable& table);

}  // namespace bldosrt
