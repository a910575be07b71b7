/*
 * Turns a package's description entry into a text file of labelled lines, and shows such a file in
 * the log. WriteDescription reads the four blocks, then writes head, play information and
 * construction to one stream in that order. Stripping and wrapping change the texts inside the
 * blocks, so one set of blocks serves for one writing. ShowDescription works from the file on disk
 * alone, so it has to run after the writing.
 */
#include "description/description.h"

#include "description/description_blocks.h"
#include "description/description_fields.h"
#include "description/description_layout.h"
#include "description/rich_text.h"
#include "description/text_wrap.h"
#include "install/names.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"

namespace bldosrt {
namespace {

// Cuts lines on screen only; the file keeps them whole. A wrapped line normally fits, with 26
// characters of label or indent and up to 47 of text making 73, but a field value can run to 255.
constexpr std::size_t kShownLineLength = 78;

void WriteField(OutStream& file, const DescriptionBlocks& blocks, const LabelledKey& field) {
  file.Write(field.label);
  file.WriteLine(DescriptionField(blocks.fields, field.key));
}

void WriteHead(OutStream& file, DescriptionBlocks& blocks) {
  file.WriteLine(kDescriptionRule);
  for (const LabelledKey& field : kHeadFields) WriteField(file, blocks, field);
  file.Write(kDescriptionLabel);
  // Stripping has to come before wrapping: WrapAndWrite turns blanks into CRs, which StripRichText
  // would drop as source line breaks, joining the words on either side.
  StripRichText(blocks.description);
  WrapAndWrite(blocks.description, file);
  file.WriteLine(kDescriptionRule);
  file.WriteLine("");
}

void WritePlayInformation(OutStream& file, const DescriptionBlocks& blocks) {
  file.WriteLine(kPlayInformationHeading);
  file.WriteLine("");
  for (const LabelledKey& item : kPlayInformation) {
    file.Write(item.label);
    file.WriteLine(DescriptionFlag(blocks.fields, item.key));
  }
}

void WriteConstruction(OutStream& file, DescriptionBlocks& blocks) {
  file.WriteLine("");
  file.WriteLine(kConstructionHeading);
  file.WriteLine("");
  for (const LabelledKey& field : kConstructionFields) WriteField(file, blocks, field);
  file.Write(kKnownBugsLabel);
  WrapAndWrite(blocks.known_bugs, file);
  WriteField(file, blocks, kBuildTime);
  // Tests the stored length, not the text: a block holding just CR LF (length 2) is left out,
  // while one of 3 bytes that starts with a 0 byte still gets its label and an empty line.
  if (blocks.comments_length > kShortestShownComments) {
    file.WriteLine("");
    file.Write(kCommentsLabel);
    WrapAndWrite(blocks.comments, file);
  }
}

// The text file in the customary layout of Quake level descriptions.
void WriteDescriptionFile(OutStream& file, DescriptionBlocks& blocks) {
  WriteHead(file, blocks);
  WritePlayInformation(file, blocks);
  WriteConstruction(file, blocks);
}

}  // namespace

void WriteDescription(Console& console, ReadStream& package, const PackageEntry& entry, const std::string& path) {
  package.Seek(entry.offset);
  // All blocks are read before the file is created, so a refused description never leaves a
  // half-written one.
  std::optional<DescriptionBlocks> blocks = ReadDescriptionBlocks(package);
  if (!blocks) {
    LogLine(console, kDescriptionTooLarge, log_attr::kWarning);
    // An earlier package of the same name may have left its description here; it must not be
    // shown as this package's.
    DeleteFile(path);
    return;
  }
  WriteStream file(&console.output_budget);
  if (!file.Create(path)) ThrowIoError("creating " + path);
  WriteDescriptionFile(file, *blocks);
  if (!file.Close()) ThrowIoError("writing " + path);
}

// Gives 4 + 9 + 2 + 1 = 16 lines, keeping fields with empty values. The wrapped texts are left
// out, so the build time directly follows the construction fields here, though the known bugs
// stand between them in the file.
std::vector<DescriptionFieldLine> DescriptionFieldLines(std::string_view fields) {
  std::vector<DescriptionFieldLine> lines;
  for (const LabelledKey& field : kHeadFields) lines.push_back({field.label, DescriptionField(fields, field.key)});
  for (const LabelledKey& flag : kPlayInformation) lines.push_back({flag.label, DescriptionFlag(fields, flag.key)});
  for (const LabelledKey& field : kConstructionFields) {
    lines.push_back({field.label, DescriptionField(fields, field.key)});
  }
  lines.push_back({kBuildTime.label, DescriptionField(fields, kBuildTime.key)});
  return lines;
}

void ShowDescription(Console& console, const std::string& path) {
  LogLine(console, "", log_attr::kSeparator);
  HoldLogView(console);
  LogLine(console, "Description", log_attr::kHeading);
  LogLine(console, "", log_attr::kSeparator);
  // No file when the description was too large: the heading stands alone.
  if (!EntryExists(path)) return;
  ReadStream file;
  if (!file.Open(path)) ThrowIoError("reading " + path);
  std::string line;
  while (ReadTextLine(file, line)) LogLine(console, Cut(line, kShownLineLength), log_attr::kMessage);
  // The reader stops quietly on a failed read; stopping short of the end is that failure.
  if (file.Position() < file.Size()) ThrowIoError("reading " + path);
}

}  // namespace bldosrt
