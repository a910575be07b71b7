#pragma once

#include <string>
#include <vector>

#include "driver/package_listing.h"

namespace bldosrt {

// The listing of a package as a plain table for people: UTF-8 lines, every character of the
// package shown as its code page 437 glyph, so no byte of it reaches the terminal as a control
// character.
std::string ListingTable(const PackageListing& listing);

// The listings as one JSON document (UTF-8), in the shape that bldosrt(1) documents:
// {"packages": [...]}, one object per package with the same members every time.
std::string ListingJson(const std::vector<PackageListing>& listings);

}  // namespace bldosrt
