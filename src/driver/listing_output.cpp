/*
 * Turns finished package listings into text for people or for programs. For the table, TableLines
 * gathers the lines section by section, still in code page 437, and ListingTable makes them UTF-8
 * at the end. For JSON, one JsonText is handed down through the Json functions, which append to it
 * in document order, and it converts each string as it is added. Both ways pick what to show of an
 * entry by its type and read the optional members that the reader filled for that type.
 */
#include "driver/listing_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace bldosrt {
namespace {

// Indexed by an entry's type number, so the order must follow EntryType. The assertion below
// checks only the number of names, not their order.
constexpr std::string_view kEntryKinds[] = {"description", "map",         "quakec_patch", "bsp_file",
                                            "texture_def", "file_def",    "texture_link", "file_link"};
static_assert(std::size(kEntryKinds) == kEntryTypeCount);
// The texture name that stands for a slot without a texture: "(empty)" in the table, null in JSON.
constexpr std::string_view kEmptySlot = "\x01";
// The labels of the description's texts in the description file.
constexpr std::string_view kDescriptionLabel = "Description             : ";
constexpr std::string_view kKnownBugsLabel = "Known Bugs              : ";
constexpr std::string_view kCommentsLabel = "Comments                : ";

// Both outputs use these words, so a change here also changes the "status" values of the JSON
// document.
std::string_view FoundText(LinkedPackageStatus::Found found) {
  switch (found) {
    case LinkedPackageStatus::Found::kFound: return "found";
    case LinkedPackageStatus::Found::kMissing: return "missing";
    case LinkedPackageStatus::Found::kDamaged: return "damaged";
  }
  // The switch covers each Found value, so only a value outside the enumeration gets here.
  return "missing";
}

// The label of a description line without its padding and colon: "Email Address", "Editor(s) used".
std::string BareLabel(std::string_view label) {
  // With "Known Bugs", 14 blanks and a colon, the search stops at the last blank before the colon,
  // and the loop then drops the other 13. A label without " :" is kept whole, because find gives
  // npos.
  std::string bare(label.substr(0, label.find(" :")));
  while (!bare.empty() && bare.back() == ' ') bare.pop_back();
  return bare;
}

// ---- The plain table ----

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (const std::string& item : items) {
    // Looks at the text so far and not at the position, so empty items at the front bring no
    // separator with them.
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

// A count and its noun: "1 brush", "6 brushes".
std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Serves maps and BSP files alike: counts are set only for written maps and bsp only for written
// BSP files, so at most one of the two blocks below runs. listed.map must be set. A written map
// may give "map start, 6 brushes, 2 entities, rebuilt by the map tools".
std::string MapDetails(const ListedEntry& listed) {
  std::string details = "map " + listed.map->name;
  if (!listed.map->written) return details + ", not written";
  if (listed.counts) {
    details += ", " + Counted(listed.counts->brushes, "brush", "brushes") + ", " +
               Counted(listed.counts->entities, "entity", "entities");
    details += listed.rebuild ? ", rebuilt by the map tools" : ", compiled in the package";
  }
  if (listed.bsp) {
    if (!listed.bsp->texture_lump_left_out) return details + ", with its texture lump";
    std::vector<std::string> names;
    // The marker is a control character, which would show up as a meaningless glyph if it were
    // printed as a name.
    for (const std::string& name : listed.bsp->texture_names) names.push_back(name == kEmptySlot ? "(empty)" : name);
    details += ", texture lump left out: " + (names.empty() ? std::string("no textures") : Join(names, ", "));
  }
  return details;
}

std::string FileDetails(const FileDefinition& file) {
  // A negative length counts as 0 bytes, here and in the JSON content_size.
  std::string details = file.stored_name + ", " + Counted(std::max(file.length, 0), "byte", "bytes");
  if (!file.written_name) return details + ", not written";
  if (file.first_impulse) details += ", written as progs.dat, first impulse " + std::to_string(*file.first_impulse);
  return details;
}

// The optionals are read without a test. This holds because ListEntry adds an entry only after the
// reader for its type has filled them; a new type needs the same care. Descriptions and texture
// links give an empty text, which makes AddEntryTable leave the details off.
std::string EntryDetails(const ListedEntry& listed) {
  switch (static_cast<EntryType>(listed.entry.type)) {
    case EntryType::kMap:
    case EntryType::kBspFile: return MapDetails(listed);
    case EntryType::kTextureDef: return "textures: " + (listed.textures.empty() ? "none" : Join(listed.textures, ", "));
    case EntryType::kFileDef: return FileDetails(*listed.file);
    case EntryType::kQuakeCPatch: return Counted(*listed.patch_lines, "line", "lines");
    case EntryType::kFileLink: return "package " + *listed.linked_package;
    case EntryType::kDescription:
    case EntryType::kTextureLink: break;
  }
  return std::string();
}

// Never cuts: a text at or over the width comes back as it is. Widths count bytes, which equal
// characters only while the text is in code page 437, so padding must come before the change to
// UTF-8.
std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Lines numbers up on their last digit: "120" at width 5 becomes two blanks and "120".
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The entry lines of a package, behind `indent`.
void AddEntryTable(const std::vector<ListedEntry>& entries, std::string_view indent, std::vector<std::string>& lines) {
  // A first pass finds the widest name and size, and the second builds the lines. Sizes 120 and
  // 10240 give a size column of 5, and no column is narrower than 4.
  std::size_t name_width = 4;
  std::size_t size_width = 4;
  for (const ListedEntry& listed : entries) {
    name_width = std::max(name_width, listed.entry.name.size());
    size_width = std::max(size_width, std::to_string(listed.entry.size).size());
  }
  for (const ListedEntry& listed : entries) {
    // The type indexes the name table without a check, since ListEntry turns unknown types into
    // warnings and does not list them.
    std::string line = std::string(indent) + std::string(kEntryTypeNames[listed.entry.type]) + "  " +
                       PadRight(listed.entry.name, name_width) + "  " +
                       PadLeft(std::to_string(listed.entry.size), size_width);
    const std::string details = EntryDetails(listed);
    if (!details.empty()) line += "  " + details;
    lines.push_back(line);
  }
}

void AddEntryLines(const PackageListing& listing, std::vector<std::string>& lines) {
  if (listing.entries.empty()) return;
  lines.push_back("Entries");
  AddEntryTable(listing.entries, "  ", lines);
}

void AddLinkLines(const PackageListing& listing, std::vector<std::string>& lines) {
  if (listing.linked_packages.empty()) return;
  lines.push_back("Linked packages");
  for (const LinkedPackageStatus& linked : listing.linked_packages) {
    std::string line = "  " + linked.name + "  " + std::string(FoundText(linked.found));
    // Only a damaged package carries an error text. One that was opened but stopped the listing
    // partway stays "found", shows the entries read so far, and leaves the message to
    // listing.error.
    if (!linked.error.empty()) line += ": " + linked.error;
    lines.push_back(line);
    AddEntryTable(linked.entries, "    ", lines);
  }
}

// A text of the description as the file holds it: the first line beside its label, the others
// under the value.
void AddDescriptionText(std::string_view label, const std::vector<std::string>& text, std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The further lines get as many blanks as the label is long, which puts back the indentation
    // that WrittenLines took off. An empty text adds nothing, not even its label.
    lines.push_back("  " + (i == 0 ? std::string(label) : std::string(label.size(), ' ')) + text[i]);
  }
}

// The description's field lines with its texts among them where the description file has them:
// the Description behind the Email Address, the Known Bugs before the Build Time, the Comments
// last.
void AddDescriptionLines(const PackageListing& listing, std::vector<std::string>& lines) {
  if (!listing.description) return;
  lines.push_back("Description");
  const DescriptionTextLines* texts = listing.description_texts ? &*listing.description_texts : nullptr;
  for (const DescriptionFieldLine& field : *listing.description) {
    const std::string label = BareLabel(field.label);
    // Known Bugs and Description are placed by the labels of neighbouring fields, so if "Build
    // Time" or "Email Address" were renamed, the text tied to it would drop out of the table.
    if (texts && label == "Build Time") AddDescriptionText(kKnownBugsLabel, texts->known_bugs, lines);
    lines.push_back("  " + std::string(field.label) + field.value);
    if (texts && label == "Email Address") AddDescriptionText(kDescriptionLabel, texts->description, lines);
  }
  if (texts && texts->comments) AddDescriptionText(kCommentsLabel, *texts->comments, lines);
}

void AddBindingLines(const PackageListing& listing, std::vector<std::string>& lines) {
  if (listing.key_bindings.empty()) return;
  std::size_t key_width = 3;
  for (const DeclaredBinding& binding : listing.key_bindings) key_width = std::max(key_width, binding.key.size());
  lines.push_back("Key bindings");
  for (const DeclaredBinding& binding : listing.key_bindings) {
    // An empty function name marks a binding that runs a console command; otherwise the function
    // is shown.
    const std::string runs = binding.function.empty() ? "command " + binding.command : "function " + binding.function;
    lines.push_back("  " + PadRight(binding.key, key_width) + "  " + binding.text + "  (" + runs + ")");
  }
}

std::vector<std::string> TableLines(const PackageListing& listing) {
  // The size is set as soon as the package is open, so without it nothing was read and the table
  // is empty. The table never shows listing.error itself.
  if (!listing.size) return {};
  std::vector<std::string> lines = {listing.name + ", " + std::to_string(*listing.size) + " bytes"};
  AddDescriptionLines(listing, lines);
  AddEntryLines(listing, lines);
  AddLinkLines(listing, lines);
  AddBindingLines(listing, lines);
  // After an error the reading may have ended early, and a later file definition could still have
  // changed the first impulse, so neither value is given as final. Warnings logged before the
  // error are still listed.
  if (!listing.error) {
    lines.push_back("First impulse: " + std::to_string(listing.first_impulse));
    lines.push_back("First map: " + (listing.first_map.empty() ? std::string("none") : listing.first_map));
  }
  if (!listing.warnings.empty()) {
    lines.push_back("Warnings");
    for (const std::string& warning : listing.warnings) lines.push_back("  " + warning);
  }
  return lines;
}

// ---- The JSON document ----

// Builds the document with two blanks of indentation per level; members and items are placed by
// the calls in order.
class JsonText {
 public:
  // Item comes before the push, so that the bracket is placed as an item of the enclosing level
  // and not of the one it opens.
  void Open(char bracket) {
    Item();
    text_ += bracket;
    firsts_.push_back(true);
  }
  void Close(char bracket) {
    // The level is popped before the line break, so the closing bracket lines up with the line
    // that opened it. An empty object or array stays on one line, as "[]". Each Close needs its
    // Open, and the caller must pass the matching bracket.
    const bool empty = firsts_.back();
    firsts_.pop_back();
    if (!empty) NewLine();
    text_ += bracket;
  }
  // The member name of the next value.
  void Key(std::string_view name) {
    // Places the comma and the line break for the whole member; key_pending_ then keeps the value
    // on the same line. Exactly one value must follow each Key.
    Item();
    AppendString(name);
    text_ += ": ";
    key_pending_ = true;
  }
  void String(std::string_view cp437_text) {
    Item();
    AppendString(cp437_text);
  }
  void Number(std::int64_t value) {
    Item();
    text_ += std::to_string(value);
  }
  void Bool(bool value) {
    Item();
    text_ += value ? "true" : "false";
  }
  void Null() {
    Item();
    text_ += "null";
  }
  void OptionalString(const std::optional<std::string>& text) { text ? String(*text) : Null(); }
  // A member and its value.
  void StringMember(std::string_view name, std::string_view cp437_text) {
    Key(name);
    String(cp437_text);
  }
  void NumberMember(std::string_view name, std::int64_t value) {
    Key(name);
    Number(value);
  }
  void BoolMember(std::string_view name, bool value) {
    Key(name);
    Bool(value);
  }
  void StringsMember(std::string_view name, const std::vector<std::string>& texts) {
    Key(name);
    Open('[');
    for (const std::string& text : texts) String(text);
    Close(']');
  }
  // Moves the text out, so it is the last call on the object, after each level has been closed.
  std::string Take() { return std::move(text_) + "\n"; }

 private:
  void NewLine() {
    text_ += '\n';
    // Two blanks per open level: a package object stands in an array inside the outer object, so
    // it is indented by 4.
    text_.append(2 * firsts_.size(), ' ');
  }
  // Starts a value: after a member name it follows on the line, else it is the next item.
  void Item() {
    if (key_pending_) {
      key_pending_ = false;
      return;
    }
    // The outermost value has no level around it and needs neither comma nor line break. Within a
    // level the first item gets only the line break, and later ones put a comma behind the item
    // before them.
    if (firsts_.empty()) return;
    if (!firsts_.back()) text_ += ',';
    firsts_.back() = false;
    NewLine();
  }
  // The package's code page 437 text as Unicode: control characters escaped as themselves.
  void AppendString(std::string_view cp437_text) {
    text_ += '"';
    for (const char c : cp437_text) {
      // char may be signed, and then bytes from 0x80 up would be negative and pass for control
      // characters in the test below.
      const auto byte = static_cast<std::uint8_t>(c);
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (byte < 0x20 || byte == 0x7F) {
        // An escape takes 6 characters and the closing 0 byte, so 8 are enough.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        text_ += escaped;
      } else if (byte < 0x80) {
        text_ += c;
      } else {
        // The upper half becomes its Unicode character: byte 0x81 is written as "ü" in UTF-8.
        text_ += GlyphToUtf8(Cp437ToUnicode(byte));
      }
    }
    text_ += '"';
  }

  std::string text_;
  std::vector<bool> firsts_;  // per open object or array: no member written yet
  bool key_pending_ = false;
};

void JsonMapMembers(JsonText& json, const ListedEntry& listed) {
  json.StringMember("map", listed.map->name);
  json.BoolMember("written", listed.map->written);
  // Chosen by type and not by what was read, so a map that is not written still has all its
  // members, with null for both counts.
  if (listed.entry.type == static_cast<std::uint16_t>(EntryType::kMap)) {
    json.Key("brushes");
    listed.counts ? json.Number(listed.counts->brushes) : json.Null();
    json.Key("entities");
    listed.counts ? json.Number(listed.counts->entities) : json.Null();
    json.BoolMember("rebuild", listed.rebuild);
    return;
  }
  json.Key("texture_lump_left_out");
  listed.bsp ? json.Bool(listed.bsp->texture_lump_left_out) : json.Null();
  json.Key("texture_names");
  json.Open('[');
  if (listed.bsp) {
    // An empty slot stays in the array as null, so the names after it keep their positions.
    for (const std::string& name : listed.bsp->texture_names) name == kEmptySlot ? json.Null() : json.String(name);
  }
  json.Close(']');
}

void JsonFileMembers(JsonText& json, const FileDefinition& file) {
  json.StringMember("path", file.stored_name);
  json.Key("written_as");
  json.OptionalString(file.written_name);
  json.NumberMember("content_size", std::max(file.length, 0));
  json.Key("first_impulse");
  file.first_impulse ? json.Number(*file.first_impulse) : json.Null();
}

// The members common to all entries come first, then those of the type. The optionals are read on
// the same terms as in EntryDetails.
void JsonEntry(JsonText& json, const ListedEntry& listed) {
  json.Open('{');
  json.NumberMember("type", listed.entry.type);
  json.StringMember("kind", kEntryKinds[listed.entry.type]);
  json.StringMember("name", listed.entry.name);
  json.NumberMember("size", listed.entry.size);
  switch (static_cast<EntryType>(listed.entry.type)) {
    case EntryType::kMap:
    case EntryType::kBspFile: JsonMapMembers(json, listed); break;
    case EntryType::kTextureDef: json.StringsMember("textures", listed.textures); break;
    case EntryType::kFileDef: JsonFileMembers(json, *listed.file); break;
    case EntryType::kQuakeCPatch: json.NumberMember("lines", *listed.patch_lines); break;
    case EntryType::kFileLink: json.StringMember("package", *listed.linked_package); break;
    case EntryType::kDescription:
    case EntryType::kTextureLink: break;
  }
  json.Close('}');
}

void JsonDescription(JsonText& json, const PackageListing& listing) {
  json.Key("description");
  // The key is already written, so null completes the member and the package keeps its shape
  // without a description.
  if (!listing.description) return json.Null();
  json.Open('[');
  for (const DescriptionFieldLine& field : *listing.description) {
    json.Open('{');
    json.StringMember("label", BareLabel(field.label));
    json.StringMember("value", field.value);
    json.Close('}');
  }
  json.Close(']');
}

void JsonEntries(JsonText& json, const std::vector<ListedEntry>& entries) {
  json.Key("entries");
  json.Open('[');
  for (const ListedEntry& listed : entries) JsonEntry(json, listed);
  json.Close(']');
}

void JsonLinkedPackages(JsonText& json, const PackageListing& listing) {
  json.Key("linked_packages");
  json.Open('[');
  for (const LinkedPackageStatus& linked : listing.linked_packages) {
    json.Open('{');
    json.StringMember("name", linked.name);
    json.StringMember("status", FoundText(linked.found));
    json.Key("error");
    // Goes by the status and not by the text, so a damaged package has a string here even if its
    // message is empty.
    linked.found == LinkedPackageStatus::Found::kDamaged ? json.String(linked.error) : json.Null();
    JsonEntries(json, linked.entries);
    json.Close('}');
  }
  json.Close(']');
}

void JsonDescriptionTexts(JsonText& json, const PackageListing& listing) {
  json.Key("description_texts");
  if (!listing.description_texts) return json.Null();
  const DescriptionTextLines& texts = *listing.description_texts;
  json.Open('{');
  json.StringsMember("description", texts.description);
  json.StringsMember("known_bugs", texts.known_bugs);
  // Null means that the description file has no Comments, which differs from an empty array.
  if (texts.comments) {
    json.StringsMember("comments", *texts.comments);
  } else {
    json.Key("comments");
    json.Null();
  }
  json.Close('}');
}

void JsonKeyBindings(JsonText& json, const PackageListing& listing) {
  json.Key("key_bindings");
  json.Open('[');
  for (const DeclaredBinding& binding : listing.key_bindings) {
    json.Open('{');
    json.StringMember("key", binding.key);
    json.StringMember("text", binding.text);
    json.Key("command");
    // Exactly one of command and function is a string for each binding; the other is null.
    binding.function.empty() ? json.String(binding.command) : json.Null();
    json.Key("function");
    binding.function.empty() ? json.Null() : json.String(binding.function);
    json.Close('}');
  }
  json.Close(']');
}

void JsonPackage(JsonText& json, const PackageListing& listing) {
  json.Open('{');
  json.StringMember("name", listing.name);
  json.Key("size");
  listing.size ? json.Number(*listing.size) : json.Null();
  JsonDescription(json, listing);
  JsonDescriptionTexts(json, listing);
  JsonEntries(json, listing.entries);
  JsonLinkedPackages(json, listing);
  JsonKeyBindings(json, listing);
  // Unlike the table, this and the first map are given after an error too, as they stood when
  // reading ended; "error" tells whether that happened.
  json.NumberMember("first_impulse", listing.first_impulse);
  json.Key("first_map");
  listing.first_map.empty() ? json.Null() : json.String(listing.first_map);
  json.StringsMember("rebuild_maps", listing.rebuild_maps);
  json.StringsMember("warnings", listing.warnings);
  json.Key("error");
  json.OptionalString(listing.error);
  json.Close('}');
}

}  // namespace

std::string ListingTable(const PackageListing& listing) {
  std::string table;
  // The line end is added after the conversion, which would otherwise turn it into a glyph like
  // any other control character.
  for (const std::string& line : TableLines(listing)) table += Cp437ToUtf8(line) + "\n";
  return table;
}

// Without listings the document still holds its one member, as "packages": [].
std::string ListingJson(const std::vector<PackageListing>& listings) {
  JsonText json;
  json.Open('{');
  json.Key("packages");
  json.Open('[');
  for (const PackageListing& listing : listings) JsonPackage(json, listing);
  json.Close(']');
  json.Close('}');
  return json.Take();
}

}  // namespace bldosrt
