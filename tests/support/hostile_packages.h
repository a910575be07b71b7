#pragma once

#include <cstdint>
#include <string_view>

#include "support/package_builder.h"

namespace bldosrt::test {

// Packages that once made the run-time hang or run out of memory or disk. The tests, the
// benchmarks and the fuzz corpora share them.

// A texture definition of the largest count, 32,767, with as many offsets of 0, standing behind
// 128 KB of other data so that a counter that wrapped would seek backwards inside the package.
// A file definition follows it.
Bytes LargestTextureCountPackage();

// `entries` QuakeC patches whose directory records all name one area of the largest patch size,
// 65,455 bytes.
Bytes SharedPatchAreaPackage(std::int32_t entries);

// A texture definition of `count` textures that all name one miptex record, which declares
// 4096 x 4096 pixels and stands in front of the definition: a copy of all it declares would take
// the rest of the package each time.
Bytes RepeatedTexturePackage(std::int32_t count);

// A texture definition of `count` textures that all name one small record; each goes to a
// temporary file of its own in one directory.
Bytes ManyTexturesPackage(std::int32_t count);

// `entries` BSP entries whose directory records all name one encapsulated BSP, whose texture
// lump is left out and whose name block names `texture` in each of its letter-case spellings
// ("big", "Big", ... "BIG"): each spelling is another name of the block, and each finds the
// texture, so every rebuild copies it that many times, and every entry rebuilds the BSP again.
Bytes SharedBspNameBlockPackage(std::int32_t entries, std::string_view texture);

// A package of three map entries whose header gives the directory size `size` and whose file
// ends `missing` bytes before the end of the directory's 192 bytes.
Bytes DirectoryPastTheEndPackage(std::int32_t size, std::size_t missing);

}  // namespace bldosrt::test
