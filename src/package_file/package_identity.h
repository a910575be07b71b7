#pragma once

#include <string>

namespace bldosrt {

// The key by which a run knows a package: the file that its name opens (device and file number),
// so "castle", "./castle", ".//castle", "../levels/castle" and a link to castle.blx are one
// package, whatever their spelling or letter case. A name that opens no file is known by its
// lower-cased spelling. `package_name` is a completed package name as OpenPackage and
// OpenCommandLineFile take it.
std::string PackageIdentity(const std::string& package_name);

}  // namespace bldosrt
