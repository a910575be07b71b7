#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bldosrt {

// Where the keys that the player chose in the key-binding editor are kept from one run to the
// next: the file (a text file of the player's, outside the working directory, which every run
// clears) and the package they belong to. An empty file name keeps nothing.
struct KeyChoicePlace {
  std::string file;
  std::string package;
};

// One binding as the package gives it, for recognising the same set of bindings again.
struct OfferedBinding {
  std::string key;
  std::string description;
  std::string command;
};

// A fingerprint of a package's bindings (keys, descriptions, commands, in order): 16 hex digits.
std::string BindingsFingerprint(const std::vector<OfferedBinding>& bindings);

// The keys that the player chose last for this package, when the file holds them for the same
// bindings (the same fingerprint and `count` keys); none for a new package, or one whose bindings
// changed since.
std::optional<std::vector<std::string>> LoadKeyChoices(const KeyChoicePlace& place, const std::string& fingerprint,
                                                       std::size_t count);

// Keeps the player's keys for the package, in place of what the file held for it; the choices of
// other packages stay. The file is replaced whole (never left half-written); a failure throws an
// IoError.
void SaveKeyChoices(const KeyChoicePlace& place, const std::string& fingerprint,
                    const std::vector<std::string>& keys);

}  // namespace bldosrt
