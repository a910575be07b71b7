#include "driver/package_listing.h"

#include <algorithm>
#include <set>

#include "compiler/compile_patches.h"
#include "description/description_blocks.h"
#include "description/rich_text.h"
#include "description/text_wrap.h"
#include "install/names.h"
#include "mapgen/map_writer.h"
#include "package_file/package_reader.h"
#include "screen/end_run_request.h"
#include "textures/miptex.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxMapName = 8;
constexpr std::int16_t kDefaultFirstImpulse = 100;
// The description file's labels, "Known Bugs              : " and the like, and the blanks that
// stand under them in front of a value's further lines.
constexpr std::size_t kDescriptionLabelWidth = 26;

// Counts the opening lines of the .map text as it is written, in pieces of any size: "{" opens an
// entity and " {" a brush; every other line begins with a blank and a double quote or two blanks.
class MapLineCounter : public OutStream {
 public:
  void Write(const void* data, std::size_t size) override {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t i = 0; i < size; ++i) Take(bytes[i]);
  }
  using OutStream::Write;
  const MapCounts& Counts() const { return counts_; }

 private:
  // A line may be split over several Write calls, so its state outlives each call. Only the first
  // three bytes are kept, but length_ counts on: a longer line that starts with "{\r" has a length
  // above 2 and is not taken for an entity. " {\r\n" reaches the line feed with length_ 3 and adds
  // one brush.
  void Take(char c) {
    if (c != '\n') {
      if (length_ < sizeof head_) head_[length_] = c;
      ++length_;
      return;
    }
    const std::string_view line(head_, std::min(length_, sizeof head_));
    if (length_ == 2 && line == "{\r") ++counts_.entities;
    if (length_ == 3 && line == " {\r") ++counts_.brushes;
    length_ = 0;
  }

  char head_[3] = {};
  std::size_t length_ = 0;
  MapCounts counts_;
};

// Lines of a patch as the compiler reads it, up to its first 0 byte: CR LF, LF and CR end a line,
// and a last line without an end counts.
std::int64_t CountLines(const std::string& text) {
  const std::string_view read(text.c_str());
  std::int64_t lines = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    // In CR LF only the LF counts, and testing for the end of the text first keeps read[i + 1] in
    // range. "a\r\nb" gives 1 here, then 2 with the unfinished last line.
    if (read[i] == '\n' || (read[i] == '\r' && (i + 1 == read.size() || read[i + 1] != '\n'))) ++lines;
  }
  if (!read.empty() && read.back() != '\n' && read.back() != '\r') ++lines;
  return lines;
}

// The lines of a text as the description file writes it behind its label: wrapped, the first line
// beside the label and the others under it behind the label's width of blanks, which go here.
std::vector<std::string> WrittenLines(std::string text) {
  MemoryStream written;
  WrapAndWrite(text, written);
  const std::string file(written.Bytes().begin(), written.Bytes().end());
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < file.size();) {
    const std::size_t end = file.find("\r\n", start);
    std::string line = file.substr(start, end - start);
    if (!lines.empty()) line.erase(0, std::min(line.size(), kDescriptionLabelWidth));
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

DescriptionTextLines DescriptionTextLinesOf(const DescriptionBlocks& blocks) {
  DescriptionTextLines texts;
  std::string description = blocks.description;
  StripRichText(description);
  texts.description = WrittenLines(std::move(description));
  texts.known_bugs = WrittenLines(blocks.known_bugs);
  // The file holds Comments only when the block is longer than its 2 bytes of an empty text.
  if (blocks.comments_length > 2) texts.comments = WrittenLines(blocks.comments);
  return texts;
}

// The package whose entries are being read: the top-level one, or a linked one, which the run
// reads where its link stands.
struct ListedSource {
  ReadStream& package;
  BspNames bsp_names;
  std::vector<ListedEntry>& entries;
  bool linked;
};

// The state of one listing while its entries are read, the linked packages' included.
struct Listing {
  Listing(Console& console_in, std::string package_name_in, PackageListing& out_in)
      : console(console_in), package_name(std::move(package_name_in)), out(out_in) {}

  Console& console;
  std::string package_name;  // in lower case, as the run holds it while it extracts
  PackageListing& out;
  bool description_done = false;
  CopyBudget copies;
  PatchList patches;
  std::set<std::string> processed_packages;
};

void ListEntries(Listing& listing, ListedSource& source, const std::vector<PackageEntry>& directory);

// The run launches the first map of the top-level package; a linked package's maps do not count.
void SetFirstMap(Listing& listing, const ListedSource& source, const std::string& name) {
  if (!source.linked && listing.out.first_map.empty()) listing.out.first_map = Cut(name, kMaxMapName);
}

void ListDescription(Listing& listing, ListedSource& source, const PackageEntry& entry) {
  // The run writes the first description of the top-level package only.
  if (listing.description_done || source.linked) return;
  listing.description_done = true;
  source.package.Seek(entry.offset);
  std::optional<DescriptionBlocks> blocks = ReadDescriptionBlocks(source.package);
  if (!blocks) {
    listing.out.warnings.emplace_back(kDescriptionTooLarge);
    return;
  }
  listing.out.description = DescriptionFieldLines(blocks->fields);
  listing.out.description_texts = DescriptionTextLinesOf(*blocks);
}

void ListMap(Listing& listing, ListedSource& source, ListedEntry& listed) {
  listed.map = ReadMapTarget(source.package, listed.entry);
  if (!listed.map->written) return;
  SetFirstMap(listing, source, listed.map->name);
  MapLineCounter counter;
  UsedTextures used;
  WriteMap(listing.console, source.package, listed.entry, counter, used, listing.copies);
  listed.counts = counter.Counts();
  listed.rebuild = !source.bsp_names.Holds(source.package, listed.map->name);
  if (listed.rebuild) listing.out.rebuild_maps.push_back(listed.map->name);
}

void ListBsp(Listing& listing, ListedSource& source, ListedEntry& listed) {
  listed.map = ReadMapTarget(source.package, listed.entry);
  if (!listed.map->written) return;
  SetFirstMap(listing, source, listed.map->name);
  source.package.Seek(listed.entry.offset);
  listed.bsp = InspectBsp(listing.console, source.package);
}

void ListTextureDefinition(ListedSource& source, ListedEntry& listed) {
  VisitTextureDefinition(source.package, listed.entry, [&](std::int64_t texture_offset) {
    source.package.Seek(texture_offset);
    listed.textures.push_back(RegisteredTextureName(ReadMiptexHeader(source.package).name));
  });
}

void ListFileDefinition(Listing& listing, ListedSource& source, ListedEntry& listed) {
  listed.file = ReadFileDefinition(listing.console, source.package, listed.entry);
  if (listed.file->first_impulse) listing.out.first_impulse = *listed.file->first_impulse;
}

void ListPatch(Listing& listing, ListedSource& source, ListedEntry& listed) {
  PatchRecord patch = ReadPatch(listing.console, source.package, listed.entry);
  listed.patch_lines = CountLines(patch.text);
  listing.patches.push_back(std::move(patch));
}

// Reads a linked package where its link stands, as the run does: once per name, its entries
// listed under it. A missing one is noted and the listing goes on, as the player may choose in
// the run; a damaged one stops the listing with the run's message.
void ListLinkedPackage(Listing& listing, const std::string& full_name) {
  if (!listing.processed_packages.insert(full_name).second) return;
  const std::size_t index = listing.out.linked_packages.size();
  listing.out.linked_packages.push_back(LinkedPackageStatus{full_name, LinkedPackageStatus::Found::kMissing, {}, {}});
  ReadStream linked;
  std::vector<PackageEntry> directory;
  try {
    if (!OpenPackage(listing.console, full_name, linked, directory)) return;
  } catch (const EndRunRequest&) {
    listing.out.linked_packages[index].found = LinkedPackageStatus::Found::kDamaged;
    listing.out.linked_packages[index].error = FatalMessage(listing.console);
    throw;
  }
  listing.out.linked_packages[index].found = LinkedPackageStatus::Found::kFound;
  // The entries are gathered apart: the list of linked packages grows while they are read.
  std::vector<ListedEntry> entries;
  ListedSource source{linked, BspNames(directory), entries, true};
  try {
    ListEntries(listing, source, directory);
  } catch (...) {
    listing.out.linked_packages[index].entries = std::move(entries);
    throw;
  }
  listing.out.linked_packages[index].entries = std::move(entries);
}

void ListEntry(Listing& listing, ListedSource& source, const PackageEntry& entry) {
  if (entry.type >= kEntryTypeCount) {
    listing.out.warnings.push_back(UnknownTypeWarning(entry));
    return;
  }
  ListedEntry listed;
  listed.entry = entry;
  // A link's entry is listed before its package is read, so it stands when that package stops
  // the listing.
  if (entry.type == static_cast<std::uint16_t>(EntryType::kFileLink)) {
    listed.linked_package = ReadLinkedPackage(source.package, entry, listing.package_name).full_name;
    source.entries.push_back(listed);
    ListLinkedPackage(listing, *listed.linked_package);
    return;
  }
  switch (static_cast<EntryType>(entry.type)) {
    case EntryType::kDescription: ListDescription(listing, source, entry); break;
    case EntryType::kMap: ListMap(listing, source, listed); break;
    case EntryType::kQuakeCPatch: ListPatch(listing, source, listed); break;
    case EntryType::kBspFile: ListBsp(listing, source, listed); break;
    case EntryType::kTextureDef: ListTextureDefinition(source, listed); break;
    case EntryType::kFileDef: ListFileDefinition(listing, source, listed); break;
    case EntryType::kFileLink:
    case EntryType::kTextureLink: break;
  }
  // A damaged entry ends the listing above, so only what was read whole is listed.
  source.entries.push_back(std::move(listed));
}

void ListEntries(Listing& listing, ListedSource& source, const std::vector<PackageEntry>& directory) {
  for (const PackageEntry& entry : directory) {
    if (entry.size > 0) ListEntry(listing, source, entry);
  }
}

void ListTopLevelEntries(Console& console, PackageState& state, PackageListing& out) {
  Listing listing(console, LowerCased(state.PackageName), out);
  listing.processed_packages.insert(listing.package_name);
  ListedSource source{*state.PackageStream, BspNames(state.PackageDirectory), out.entries, false};
  ListEntries(listing, source, state.PackageDirectory);
  out.key_bindings = DeclaredBindings(console, listing.patches);
}

}  // namespace

std::string FatalMessage(const Console& console) {
  // Searched from the newest line back. The first byte of a log line is its attribute, compared
  // here and then cut from the message.
  for (auto line = console.log.lines.rbegin(); line != console.log.lines.rend(); ++line) {
    if (!line->empty() && static_cast<std::uint8_t>((*line)[0]) == log_attr::kFatal) return line->substr(1);
  }
  return std::string();
}

PackageListing ListPackage(Console& console, const std::string& argument) {
  PackageListing listing;
  listing.first_impulse = kDefaultFirstImpulse;
  listing.name = CompletePackageName(argument).package_name;
  PackageState state;
  try {
    OpenCommandLinePackage(console, state, argument);
    listing.size = state.PackageStream->Size();
    ListTopLevelEntries(console, state, listing);
  } catch (const EndRunRequest&) {
    listing.error = FatalMessage(console);
  } catch (const CompileFailure& failure) {
    listing.error = failure.message;
  }
  return listing;
}

}  // namespace bldosrt
