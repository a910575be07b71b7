/*
 * Folds a-z to A-Z for both ordering and hashing names, and ends a scope by erasing each table key
 * missing from a sorted copy taken earlier.
 */
#include "compiler/name_table.h"

#include <algorithm>

namespace bldosrt {
namespace {

unsigned char UpperAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = UpperAscii(a[i]);
    const unsigned char y = UpperAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // "abc" against "ABCD" matches over the common 3 bytes, so 3 < 4 gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Folds case as CompareNames does; otherwise equal names could hash apart and lookups would miss
// them.
std::uint32_t HashName(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ UpperAscii(c)) * 16777619u;
  return hash;
}

// The pointer leads into the table: later inserts leave it valid, but it dangles once Restore
// erases that name.
const DefRecord* NameTable::Find(std::string_view name) const {
  const auto at = entries_.find(name);
  return at != entries_.end() ? &at->second : nullptr;
}

NameTable::Snapshot NameTable::TakeSnapshot() const {
  Snapshot snapshot;
  for (const auto& entry : entries_) snapshot.names.push_back(entry.first);
  std::sort(snapshot.names.begin(), snapshot.names.end(), NameLess{});
  return snapshot;
}

void NameTable::Restore(const Snapshot& snapshot) {
  for (auto at = entries_.begin(); at != entries_.end();) {
    const bool kept = std::binary_search(snapshot.names.begin(), snapshot.names.end(), at->first, NameLess{});
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    at = kept ? std::next(at) : entries_.erase(at);
  }
}

void AddNameEntry(std::string_view name, const DefRecord& def, NameTable& table) { table.Insert(name, def); }

}  // namespace bldosrt
