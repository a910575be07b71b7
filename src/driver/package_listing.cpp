/*
 * Reports what one package holds by putting it through the run's own entry readers and keeping the
 * results in memory. ListPackage opens the package and ListEntries sends its non-empty entries, in
 * directory order, through ListEntry to the handler for their kind. The handlers share one
 * Listing, whose stream, patches and first-map choice carry over from entry to entry. A fatal
 * error unwinds to ListPackage, which returns what was gathered so far with the message.
 */
#include "driver/package_listing.h"

#include <set>

#include "compiler/compile_patches.h"
#include "description/description_blocks.h"
#include "install/names.h"
#include "mapgen/map_writer.h"
#include "package_file/package_reader.h"
#include "screen/end_run_request.h"
#include "textures/miptex.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxMapName = 8;
constexpr std::int16_t kDefaultFirstImpulse = 100;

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

// The state of one listing while its entries are read.
struct Listing {
  Listing(Console& console_in, ReadStream& package_in, const std::vector<PackageEntry>& directory_in,
          std::string package_name_in, PackageListing& out_in)
      : console(console_in), package(package_in), directory(directory_in), bsp_names(directory_in),
        package_name(std::move(package_name_in)), out(out_in) {}

  Console& console;
  ReadStream& package;
  const std::vector<PackageEntry>& directory;
  BspNames bsp_names;
  std::string package_name;  // in lower case, as the run holds it while it extracts
  PackageListing& out;
  bool description_done = false;
  CopyBudget copies;
  PatchList patches;
  std::set<std::string> processed_packages;
};

void SetFirstMap(Listing& listing, const std::string& name) {
  if (listing.out.first_map.empty()) listing.out.first_map = Cut(name, kMaxMapName);
}

void ListDescription(Listing& listing, const PackageEntry& entry) {
  if (listing.description_done) return;
  // Set before the read, so a first description that is too large still keeps later ones from
  // taking its place.
  listing.description_done = true;
  listing.package.Seek(entry.offset);
  const std::optional<DescriptionBlocks> blocks = ReadDescriptionBlocks(listing.package);
  if (!blocks) {
    listing.out.warnings.emplace_back(kDescriptionTooLarge);
    return;
  }
  listing.out.description = DescriptionFieldLines(blocks->fields);
}

// Runs the map writer into a counter, so the counts come from the text itself; the used textures
// gathered on the way are dropped. A map that is not written keeps its target but gets no counts
// and cannot become the first map.
void ListMap(Listing& listing, ListedEntry& listed) {
  listed.map = ReadMapTarget(listing.package, listed.entry);
  if (!listed.map->written) return;
  SetFirstMap(listing, listed.map->name);
  MapLineCounter counter;
  UsedTextures used;
  WriteMap(listing.console, listing.package, listed.entry, counter, used, listing.copies);
  listed.counts = counter.Counts();
  listed.rebuild = !listing.bsp_names.Holds(listing.package, listed.map->name);
}

void ListBsp(Listing& listing, ListedEntry& listed) {
  listed.map = ReadMapTarget(listing.package, listed.entry);
  if (!listed.map->written) return;
  SetFirstMap(listing, listed.map->name);
  listing.package.Seek(listed.entry.offset);
  listed.bsp = InspectBsp(listing.console, listing.package);
}

void ListTextureDefinition(Listing& listing, ListedEntry& listed) {
  VisitTextureDefinition(listing.package, listed.entry, [&](std::int64_t texture_offset) {
    listing.package.Seek(texture_offset);
    listed.textures.push_back(RegisteredTextureName(ReadMiptexHeader(listing.package).name));
  });
}

void ListFileDefinition(Listing& listing, ListedEntry& listed) {
  listed.file = ReadFileDefinition(listing.console, listing.package, listed.entry);
  // The last definition that gives an impulse wins: 110, none, 120 leaves 120. The default of 100
  // stands when none gives one.
  if (listed.file->first_impulse) listing.out.first_impulse = *listed.file->first_impulse;
}

void ListPatch(Listing& listing, ListedEntry& listed) {
  PatchRecord patch = ReadPatch(listing.console, listing.package, listed.entry);
  // Counted before the record is moved away; ListEntries needs the whole patches later for the key
  // bindings.
  listed.patch_lines = CountLines(patch.text);
  listing.patches.push_back(std::move(patch));
}

// Looks for a linked package as the run does, once per name, and for the packages that it links
// in turn. A damaged one is reported with the message the run would stop at, and the listing
// goes on.
void CheckLinkedPackage(Listing& listing, const std::string& full_name) {
  // The name goes in before the package is opened, so packages that link each other in a circle
  // end the recursion here.
  if (!listing.processed_packages.insert(full_name).second) return;
  // An index, not a reference: the recursive calls below append to the same vector and may move
  // its elements.
  const std::size_t index = listing.out.linked_packages.size();
  listing.out.linked_packages.push_back(LinkedPackageStatus{full_name, LinkedPackageStatus::Found::kMissing, {}});
  ReadStream linked;
  std::vector<PackageEntry> directory;
  try {
    if (!OpenPackage(listing.console, full_name, linked, directory)) return;
  } catch (const EndRunRequest&) {
    listing.out.linked_packages[index].found = LinkedPackageStatus::Found::kDamaged;
    listing.out.linked_packages[index].error = FatalMessage(listing.console);
    return;
  }
  listing.out.linked_packages[index].found = LinkedPackageStatus::Found::kFound;
  for (const PackageEntry& entry : directory) {
    if (entry.size > 0 && entry.type == static_cast<std::uint16_t>(EntryType::kFileLink)) {
      CheckLinkedPackage(listing, ReadLinkedPackage(linked, entry, listing.package_name).full_name);
    }
  }
}

void ListLink(Listing& listing, ListedEntry& listed) {
  listed.linked_package = ReadLinkedPackage(listing.package, listed.entry, listing.package_name).full_name;
  CheckLinkedPackage(listing, *listed.linked_package);
}

void ListEntry(Listing& listing, const PackageEntry& entry) {
  // Tested before the cast, so the switch sees only known kinds; an unknown one leaves a warning
  // and no listed entry.
  if (entry.type >= kEntryTypeCount) {
    listing.out.warnings.push_back(UnknownTypeWarning(entry));
    return;
  }
  ListedEntry listed;
  listed.entry = entry;
  switch (static_cast<EntryType>(entry.type)) {
    case EntryType::kDescription: ListDescription(listing, entry); break;
    case EntryType::kMap: ListMap(listing, listed); break;
    case EntryType::kQuakeCPatch: ListPatch(listing, listed); break;
    case EntryType::kBspFile: ListBsp(listing, listed); break;
    case EntryType::kTextureDef: ListTextureDefinition(listing, listed); break;
    case EntryType::kFileDef: ListFileDefinition(listing, listed); break;
    case EntryType::kFileLink: ListLink(listing, listed); break;
    case EntryType::kTextureLink: break;
  }
  // A damaged entry ends the listing above, so only what was read whole is listed.
  listing.out.entries.push_back(std::move(listed));
}

void ListEntries(Console& console, PackageState& state, PackageListing& out) {
  Listing listing(console, *state.PackageStream, state.PackageDirectory, LowerCased(state.PackageName), out);
  listing.processed_packages.insert(listing.package_name);
  for (const PackageEntry& entry : state.PackageDirectory) {
    if (entry.size > 0) ListEntry(listing, entry);
  }
  // Needs the patches of all entries, so it follows the loop; when a damaged entry ends the
  // listing early, no bindings are listed.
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
  // Set before the package is opened, so one that cannot be opened is still listed by name,
  // without a size.
  listing.name = CompletePackageName(argument).package_name;
  PackageState state;
  try {
    OpenCommandLinePackage(console, state, argument);
    listing.size = state.PackageStream->Size();
    ListEntries(console, state, listing);
  } catch (const EndRunRequest&) {
    // This message has to be read back from the log, while a CompileFailure brings its own. Other
    // exceptions pass to the caller.
    listing.error = FatalMessage(console);
  } catch (const CompileFailure& failure) {
    listing.error = failure.message;
  }
  return listing;
}

}  // namespace bldosrt
