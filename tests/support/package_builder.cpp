/*
 * Builds packages, sound or damaged, along with entry data, texture lists and PAK archives, and
 * reads and writes whole files. PackageBuilder collects items in the order they are added. Build,
 * which WriteTo calls, passes them to the program's own package writer when IsWellFormed agrees,
 * and otherwise lays the file out by hand as header, data and directory. The functions after it
 * each return finished bytes and share no state.
 */
#include "support/package_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "mapgen/map_record_writer.h"
#include "package_file/package_writer.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "textures/texture_lump_writer.h"
#include "support/temp_dir.h"

namespace bldosrt::test {

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

void WriteFile(const std::string& host_path, const Bytes& bytes) {
  // Binary mode keeps Windows from turning LF into CR LF, which would shift the offsets in a
  // package.
  std::ofstream out(FsPath(host_path), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + host_path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& host_path, std::string_view text) { WriteFile(host_path, ToBytes(text)); }

Bytes ReadFile(const std::string& host_path) {
  std::ifstream in(FsPath(host_path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + host_path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& host_path) {
  const Bytes bytes = ReadFile(host_path);
  return std::string(bytes.begin(), bytes.end());
}

PackageBuilder& PackageBuilder::Add(std::string name, EntryType type, Bytes data) {
  return AddTyped(std::move(name), static_cast<std::uint16_t>(type), std::move(data));
}

PackageBuilder& PackageBuilder::AddTyped(std::string name, std::uint16_t type, Bytes data) {
  Item item;
  item.entry.name = std::move(name);
  item.entry.type = type;
  item.data = std::move(data);
  items_.push_back(std::move(item));
  return *this;
}

// The raw flag makes Build copy this record as it stands, offset and size included, and add no
// data for it. One such record is enough to have the whole package laid out by hand.
PackageBuilder& PackageBuilder::AddRecord(const PackageEntry& entry) {
  items_.push_back(Item{entry, {}, true});
  return *this;
}

PackageBuilder& PackageBuilder::Magic(std::string magic) {
  magic_ = std::move(magic);
  return *this;
}

PackageBuilder& PackageBuilder::DirectorySize(std::int32_t size) {
  directory_size_ = size;
  return *this;
}

Bytes PackageBuilder::Build() const {
  if (IsWellFormed()) {
    std::vector<PackageItem> items;
    for (const Item& item : items_) {
      items.push_back(PackageItem{item.entry.name, static_cast<EntryType>(item.entry.type), item.data});
    }
    return PackageBytes(items);
  }
  // A broken package: records and header fields as they were given.
  ByteWriter data;
  std::vector<PackageEntry> directory;
  for (const Item& item : items_) {
    PackageEntry entry = item.entry;
    if (!item.raw) {
      // The offset has to be taken before PutBytes, while the data still ends where this item
      // begins: after a first item of 10 bytes, the second starts at the header size + 10.
      entry.offset = static_cast<std::int32_t>(kPackageHeaderSize + data.Size());
      entry.size = static_cast<std::int32_t>(item.data.size());
      data.PutBytes(item.data);
    }
    directory.push_back(entry);
  }
  PackageHeader header;
  // A short magic is filled up with zero bytes, and a long one is cut after four.
  for (std::size_t i = 0; i < 4; ++i) header.magic[i] = i < magic_.size() ? magic_[i] : '\0';
  header.directory_offset = static_cast<std::int32_t>(kPackageHeaderSize + data.Size());
  // A size that was set changes only this number: the loop below still writes every record, so the
  // header can claim more or less than the file holds.
  header.directory_size = directory_size_.value_or(static_cast<std::int32_t>(directory.size() * kPackageEntrySize));
  ByteWriter file;
  file.PutBytes(WritePackageHeader(header));
  file.PutBytes(data.Bytes());
  for (const PackageEntry& entry : directory) file.PutBytes(WritePackageEntry(entry));
  return file.Take();
}

// A directory size that was set counts as broken even when it is the true one, and so does an item
// without data.
bool PackageBuilder::IsWellFormed() const {
  if (magic_ != "BRLK" || directory_size_ || items_.size() > kMaxPackageEntries) return false;
  for (const Item& item : items_) {
    if (item.raw || item.data.empty() || item.entry.type >= kEntryTypeCount || item.entry.name.size() > kEntryNameSize) {
      return false;
    }
  }
  return true;
}

void PackageBuilder::WriteTo(const std::string& host_path) const { WriteFile(host_path, Build()); }

Bytes FileDefData(std::string_view content, std::string_view name) {
  ByteWriter writer;
  writer.PutI32(static_cast<std::int32_t>(content.size()));
  writer.PutText(content);
  writer.PutI32(static_cast<std::int32_t>(name.size()));
  writer.PutText(name);
  return writer.Take();
}

Bytes FileLinkData(std::string_view name) {
  ByteWriter writer;
  writer.PutI32(static_cast<std::int32_t>(name.size()));
  writer.PutText(name);
  return writer.Take();
}

namespace {

// The mip levels follow 40 bytes of header, each a quarter of the one before: 16 x 16 gives the
// offsets 40, 296, 360 and 376, and 256 * 85 / 64 = 340 bytes of pixels (256 + 64 + 16 + 4). The
// bytes count up from the seed and wrap after 255.
TextureRecord TextureOf(const Miptex& texture) {
  TextureRecord record;
  StringToChars(texture.name, record.header.name);
  record.header.width = texture.width;
  record.header.height = texture.height;
  const std::uint32_t pixels = texture.width * texture.height;
  record.header.mip_offsets = {40, 40 + pixels, 40 + pixels + pixels / 4, 40 + pixels + pixels / 4 + pixels / 16};
  const std::uint32_t size = pixels * 85 / 64;
  for (std::uint32_t i = 0; i < size; ++i) record.pixels.push_back(static_cast<std::uint8_t>(texture.seed + i));
  return record;
}

}  // namespace

Bytes MiptexRecord(const Miptex& texture) { return WriteTextureRecord(TextureOf(texture)); }

Bytes TextureLumpData(const std::vector<Miptex>& textures) {
  std::vector<TextureRecord> records;
  for (const Miptex& texture : textures) records.push_back(TextureOf(texture));
  return WriteTextureLump(records);
}

Bytes MapHead(std::string_view name, std::uint8_t skip_flag, std::int32_t header_length) {
  ByteWriter writer;
  PutMapHead(writer, name, skip_flag, header_length);
  return writer.Take();
}

// A negative capacity asks for ten more than the number of items, so 3 items give 13; zero is
// written as given. Each item's length goes into one byte, so items must stay within 255
// characters.
Bytes TextureListFile(const std::vector<std::string>& items, std::int16_t capacity) {
  ByteWriter writer;
  writer.PutI16(static_cast<std::int16_t>(items.size()));
  writer.PutI16(capacity >= 0 ? capacity : static_cast<std::int16_t>(items.size() + 10));
  writer.PutI16(10);
  for (const std::string& item : items) {
    writer.PutU8(static_cast<std::uint8_t>(item.size()));
    writer.PutText(item);
  }
  writer.PutU8(0);
  return writer.Take();
}

// The data starts after the 12-byte header, and the directory after the data: files of 5 and 7
// bytes lie at 12 and 17, and the directory at 24 with 2 * 64 = 128 bytes. Each record is 56 bytes
// of name, then offset and size.
Bytes PakArchive(const std::vector<std::pair<std::string, Bytes>>& files) {
  ByteWriter data;
  std::vector<std::pair<std::int32_t, std::int32_t>> places;
  for (const auto& [name, content] : files) {
    places.emplace_back(static_cast<std::int32_t>(12 + data.Size()), static_cast<std::int32_t>(content.size()));
    data.PutBytes(content);
  }
  ByteWriter pak;
  pak.PutText("PACK");
  pak.PutI32(static_cast<std::int32_t>(12 + data.Size()));
  pak.PutI32(static_cast<std::int32_t>(64 * files.size()));
  pak.PutBytes(data.Bytes());
  for (std::size_t i = 0; i < files.size(); ++i) {
    pak.PutChars(files[i].first, 56);
    pak.PutI32(places[i].first);
    pak.PutI32(places[i].second);
  }
  return pak.Take();
}

}  // namespace bldosrt::test
