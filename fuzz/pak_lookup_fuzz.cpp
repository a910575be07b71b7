// libFuzzer harness for FindInPak: the input is a PAK archive, id1/pak0.pak of a scratch Quake
// directory. The lookup of Quake's own names and of a name the archive lists must never read
// outside the archive or fail the process; a stream it hands back stands inside the archive (or
// has failed, for an entry offset past its end).
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "install/quake_files.h"
#include "support/temp_dir.h"

namespace {

using namespace bldosrt;

void ExpectUsable(const std::unique_ptr<ReadStream>& stream) {
  if (stream && !stream->Failed() && (stream->Position() < 0 || stream->Position() > stream->Size())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  test::MakeDirs(fuzz::At("quake/id1"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pak = fuzz::At("quake/id1/pak0.pak");
  test::WriteFile(pak, test::Bytes(data, data + size));
  const std::vector<std::string> names = PakFileNames(pak);
  for (const std::string_view wanted : {"progs.dat", "maps/e1m1.bsp", "PROGS.DAT"}) {
    ExpectUsable(FindInPak(pak, wanted));
  }
  if (!names.empty()) {
    // A listed name is found, in this archive or in no other (there is none).
    std::unique_ptr<ReadStream> found = FindInPak(pak, names.back());
    if (!found) abort();
    ExpectUsable(found);
  }
  ExpectUsable(OpenQuakeFile(fuzz::At("quake"), "progs.dat"));
  return 0;
}
