#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bldosrt {

// The entry of a host directory whose name equals `name` ignoring the case of A-Z: `name` itself
// when the directory holds it, else the first such entry in the host's listing order, or none
// (also when the directory cannot be read).
//
// A directory is read whole once, on its first lookup; the kernel's change notices (inotify) then
// keep what was read exact, whoever creates, renames or removes entries, so a run of creates in
// one directory costs one reading of it, not one per new name. Where no notices can be had, each
// lookup reads the directory again, as a plain search would.
std::optional<std::string> FindIgnoringCase(const std::string& host_directory, std::string_view name);

// The same answer from a listing kept already, without reading the directory or asking the file
// system for the name: `known` is false when no listing of the directory is kept.
struct KeptAnswer {
  bool known = false;
  std::optional<std::string> name;
};
KeptAnswer FindInKeptListing(const std::string& host_directory, std::string_view name);

// How many times lookups ignoring case have read a host directory whole since the program
// started. Tests and benchmarks use it to show that creating names stays linear.
std::uint64_t DirectoryReadsForLookups();

}  // namespace bldosrt
