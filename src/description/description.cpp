#include "description/description.h"

namespace bldosrt {

void WriteDescription(Console&, ReadStream&, const PackageEntry&, const std::string& path) {
  // Until the level description lands: an empty description file.
  WriteStream output;
  output.Create(path);
  output.Close();
}

void ShowDescription(Console&, const std::string&) {}

}  // namespace bldosrt
