#ifndef BLDOSRT_MAPGEN_NUMBER_TEXT_H
#define BLDOSRT_MAPGEN_NUMBER_TEXT_H

#include <string>

namespace bldosrt {

// A coordinate or face attribute of a .map face line: a whole number that fits 16 bits when x is
// below 0.00001 away from it, else x with 5 decimals (halves away from zero); at most 15
// characters.
std::string FormatFaceNumber(double x);

// A coordinate of a rewritten "origin" value: a whole number that fits 16 bits when x is at most
// 0.00001 away from it, else x with 7 decimals (halves away from zero); at most 255 characters.
std::string FormatOriginNumber(double x);

}  // namespace bldosrt

#endif  // BLDOSRT_MAPGEN_NUMBER_TEXT_H
