#include "screen/key_choices.h"

#include <cstdint>
#include <cstdio>

#include "platform/io_error.h"
#include "platform/streams.h"

namespace bldosrt {
namespace {

// The file, lines ending in CR LF:
//   package NAME FINGERPRINT   the bindings that follow are the player's for that package
//   key NAME                   one per binding row, in the order of the rows
// Other lines are ignored. The first line names the file for a player who opens it.
constexpr std::string_view kTitle = "; the keys chosen in the key-binding editor, per package";
constexpr std::string_view kPackagePrefix = "package ";
constexpr std::string_view kKeyPrefix = "key ";
// A file larger than this is no file of this program's.
constexpr std::int64_t kMaxFileSize = 1 << 22;

struct Section {
  std::string package;
  std::string fingerprint;
  std::vector<std::string> keys;
};

// "package NAME FINGERPRINT": the fingerprint is the last word, the name all before it.
std::optional<Section> ReadSectionHead(std::string_view line) {
  if (!line.starts_with(kPackagePrefix)) return std::nullopt;
  line.remove_prefix(kPackagePrefix.size());
  const std::size_t blank = line.rfind(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return Section{std::string(line.substr(0, blank)), std::string(line.substr(blank + 1)), {}};
}

std::vector<Section> ReadSections(const std::string& file) {
  std::vector<Section> sections;
  ReadStream input;
  if (!input.Open(file) || input.Size() > kMaxFileSize) return sections;
  std::string line;
  while (ReadTextLine(input, line)) {
    if (std::optional<Section> head = ReadSectionHead(line)) {
      sections.push_back(std::move(*head));
    } else if (line.starts_with(kKeyPrefix) && !sections.empty()) {
      sections.back().keys.push_back(line.substr(kKeyPrefix.size()));
    }
  }
  return sections;
}

void AddText(std::uint64_t& hash, std::string_view text) {
  // FNV-1a, each text ended by a 0 byte, which no key, description or command holds.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  hash *= 0x100000001b3ULL;
}

}  // namespace

std::string BindingsFingerprint(const std::vector<OfferedBinding>& bindings) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const OfferedBinding& binding : bindings) {
    AddText(hash, binding.key);
    AddText(hash, binding.description);
    AddText(hash, binding.command);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<std::vector<std::string>> LoadKeyChoices(const KeyChoicePlace& place, const std::string& fingerprint,
                                                       std::size_t count) {
  if (place.file.empty()) return std::nullopt;
  for (Section& section : ReadSections(place.file)) {
    if (section.package != place.package) continue;
    if (section.fingerprint != fingerprint || section.keys.size() != count) return std::nullopt;
    return std::move(section.keys);
  }
  return std::nullopt;
}

void SaveKeyChoices(const KeyChoicePlace& place, const std::string& fingerprint,
                    const std::vector<std::string>& keys) {
  if (place.file.empty()) return;
  std::vector<Section> sections = ReadSections(place.file);
  std::erase_if(sections, [&](const Section& section) { return section.package == place.package; });
  sections.push_back(Section{place.package, fingerprint, keys});
  WriteStream output;
  if (!output.CreateReplacing(place.file)) ThrowIoError("creating " + place.file);
  output.WriteLine(kTitle);
  for (const Section& section : sections) {
    output.WriteLine(std::string(kPackagePrefix) + section.package + " " + section.fingerprint);
    for (const std::string& key : section.keys) output.WriteLine(std::string(kKeyPrefix) + key);
  }
  if (!output.Close()) ThrowIoError("writing " + place.file);
}

}  // namespace bldosrt
