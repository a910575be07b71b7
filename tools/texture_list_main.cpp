// bldosrt-texture-list QUAKE_DIRECTORY: makes the texture list BLDOSRT.TEX in the current
// directory from the maps of the player's own Quake installation, for a player who has no list
// from the level editor, and records what it was made from. bl runs it when BLDOSRT.TEX is
// missing, when --check finds it made from other maps, and on `bl --texture-list`.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "install/host_input.h"
#include "platform/command_line.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/io_error.h"
#include "platform/streams.h"
#include "textures/texture_list_maker.h"
#include "textures/texture_list_origin.h"

namespace {

constexpr const char* kProgram = "bldosrt-texture-list";
constexpr const char* kListName = "BLDOSRT.TEX";

constexpr const char* kUsage =
    "Usage: bldosrt-texture-list QUAKE_DIRECTORY\n"
    "       bldosrt-texture-list --check QUAKE_DIRECTORY\n"
    "\n"
    "Makes BLDOSRT.TEX, the texture list of the Brimlock run-time, in the current directory: it\n"
    "reads every map of QUAKE_DIRECTORY/id1 (in its PAK archives, then in id1/maps) and lists\n"
    "which map holds each of Quake's textures. bl runs it when BLDOSRT.TEX is missing, and on\n"
    "`bl --texture-list`, with the Quake directory that BL.BAT names.\n"
    "The list records the Quake directory and the state of its maps. With --check, nothing is\n"
    "written: the exit code is 1, with the reason on standard output, when BLDOSRT.TEX records\n"
    "another Quake directory or maps that have changed since; 0 when it lists these maps, or\n"
    "records nothing (a list from the level editor).\n";

std::string WithoutTrailingSeparator(std::string directory) {
  if (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) directory.pop_back();
  return directory;
}

std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

int MakeList(const std::string& quake_directory) {
  const std::string id1 = bldosrt::HostPath(quake_directory + "\\id1");
  const bldosrt::QuakeTextureList made = bldosrt::MakeTextureList(quake_directory);
  if (made.map_count == 0) {
    std::fprintf(stderr, "%s: no Quake maps in %s\n", kProgram, id1.c_str());
    return 1;
  }
  bldosrt::WriteTextureListFile(made.list, kListName, bldosrt::OriginOf(quake_directory));
  std::printf("made %s: %s from %s in %s\n", kListName, Counted(made.list.items.size(), "texture").c_str(),
              Counted(made.map_count, "map").c_str(), id1.c_str());
  if (made.texture_count > made.list.items.size()) {
    std::fprintf(stderr, "%s: the list holds the first %zu of the %zu textures found\n", kProgram, made.list.items.size(),
                made.texture_count);
  }
  return 0;
}

// A list that cannot be read is left to the run-time, which says what is wrong with it.
int CheckList(const std::string& quake_directory) {
  std::vector<std::uint8_t> stored;
  if (!bldosrt::ReadWholeFile(kListName, stored)) return 0;
  const std::optional<bldosrt::TextureListOrigin> made = bldosrt::RecordedOrigin(stored);
  if (!made) return 0;
  const std::optional<std::string> reason = bldosrt::StaleListReason(*made, bldosrt::OriginOf(quake_directory));
  if (!reason) return 0;
  std::printf("%s\n", reason->c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = bldosrt::CommandLineArguments(argc, argv);
  if (arguments.size() == 1 && arguments[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool check = !arguments.empty() && arguments[0] == "--check";
  if (arguments.size() != (check ? 2U : 1U) || arguments.back().empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The directory comes as host text, and any host path is accepted (install/host_input.h).
  const std::string quake_directory = bldosrt::HostDirectoryName(WithoutTrailingSeparator(arguments.back()));
  try {
    return check ? CheckList(quake_directory) : MakeList(quake_directory);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 bldosrt::Cp437ToUtf8(bldosrt::ShownText(bldosrt::HostSeparatorsIn(error.what()))).c_str());
    return 2;
  }
}
