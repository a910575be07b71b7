#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapgen/copy_budget.h"
#include "mapgen/used_textures.h"
#include "package/patch_record.h"
#include "package_file/package_reader.h"
#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// The process-wide state of the run, each part with its one owner; created once by RunMain and
// living to the end of the program.
struct RunContext {
  explicit RunContext(Console& console_in) : console(console_in) {}
  Console& console;
  std::vector<std::string> arguments;  // the command line's package names, in code page 437
  std::string QuakeDirectory;          // never ending in "\" once set
  PackageState package;
  // The tail of the exit line, kept whole however long: a cut would leave the batch a broken map
  // name and no launch.
  std::string ExitArguments;
  UsedTextures used_textures;
  CopyBudget duplicator_copies;  // what the duplicators of all maps have copied so far
  TextureList texture_list;
  std::vector<std::string> BindingList;
};

// The state of one ProcessPackages, shared with the extraction of linked packages.
struct RunState {
  std::int16_t FirstImpulse = -1;     // first impulse for the patch compiler; set by a packaged progs.dat
  std::int16_t TempTextureCount = 0;  // temporary texture files created so far
  std::string FirstMapName;           // the first map or BSP entry of the top-level packages, at most 8
  bool DescriptionDone = false;       // the current top-level package's description was written
  std::set<std::string> ProcessedPackages;  // PackageIdentity of each package processed so far
  bldosrt::PatchList PatchList;
  std::unique_ptr<ReadStream> ProgsSource;  // the progs.dat the patch compiler extends
};

// Appends a part of the exit line's tail.
void AppendExitArguments(RunContext& run, std::string_view part);

}  // namespace bldosrt
