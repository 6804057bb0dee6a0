// The application manifest's assemblyIdentity named for the product's maker: Windows keys a
// program's settings and side-by-side state by that name and version, so each product names
// its own rather than the toolkit's.
#pragma once

#include <optional>
#include <string>

// The first assemblyIdentity of xml with the name "<Company>.<Product>.<role>" when a company
// is given (each part as AssemblyNamePart keeps it), and the version attribute the profile's
// Version in four numbers when one is given. Without either, that part stays as it is. The
// other elements are left alone.
std::string WithMakersIdentity(std::string xml, const std::optional<std::string>& company,
                               const std::string& productName,
                               const std::optional<std::string>& version, const std::string& role);

// The ASCII letters, digits, underscores and hyphens of a text, with the dots between them
// (none at either end, none doubled), as a part of an assembly name may hold them. A text in
// another script, which keeps none, gives "X" and its CRC-32 in hex; any other that keeps none
// "Product".
std::string AssemblyNamePart(const std::string& text);

// "2.5" as an assembly version, "2.5.0.0"; empty when the text is no version of one to four
// numbers of 0 to 65535.
std::string FourPartVersion(const std::string& version);
