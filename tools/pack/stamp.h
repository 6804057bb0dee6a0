// Stamping a product into a copy of the setup program: its resources rewritten for the
// product before the trailer is appended.
//
// What is written: the profile (the PROFILE resource of type RT_RCDATA, the profile's text);
// in the static texts of the dialogs MAIN, GROUP, IPROGRESS and PROGRESS the profile's
// ProductName in place of the setup program's own (the ProductName of its PROFILE resource,
// or of its version information when it carries no profile); the logo (LOGO) and the icon
// (MAINICON) when given; the version information's ProductName, FileDescription
// ("<ProductName> Setup"), and CompanyName, LegalCopyright and the file and product versions
// when the product gives them, as UTF-16 of the texts' characters in the product's code page,
// and the translation that names that code page (and its language where it has one); the
// application manifest's assemblyIdentity name (the product's ASCII letters and digits, after
// the company's when it gives one; tools/pack/manifest_identity.h) and version, and its
// description (the ProductName converted from the product's code page to the manifest's
// UTF-8, its markup characters escaped), so that the manifest stays well-formed.
// Resources that the setup program lacks are left out, except the profile, the version
// information, the logo and the icon, which are added. The carried uninstaller (RCDATA
// "UNINSTALLER"), which only setup-pack reads, is left out of the copy.
//
// The dialogs' font follows the profile's CodePage, and a text must fit its control in that
// font (tools/pack/dialog_font.h: TextFitsControl); a text that does not is refused, naming
// the dialog and the text.
#pragma once

#include <optional>
#include <string>

#include "base/code_page.h"
#include "pe/bytes.h"
#include "pe/resource_tree.h"
#include "tools/pack/dialog_font.h"
#include "tools/pack/product_messages.h"

// The texts are of the product's code page, as the profile holds them.
struct StampInput {
  std::string profileText;  // written as the PROFILE resource; none when empty
  CodePage codePage = kWesternCodePage;
  std::string productName;
  std::optional<std::string> company;
  std::optional<std::string> version;  // "1.2.3.4"
  // The version information's LegalCopyright: the profile's notice line, for a product that
  // names its maker.
  std::optional<std::string> copyright;
  std::optional<std::string> logoPath;
  std::optional<std::string> iconPath;
  std::string profileSource;  // the file that gave the product's values, for messages
  ProductMessages messages;   // the product's own words (tools/pack/stamp_messages.h)
  // Where a project gave the ProductName, the logo and the icon ("atlas.ini:37"), for
  // messages; empty when they came from no project.
  std::string productNameSource;
  std::string logoSource;
  std::string iconSource;
};

// The text of the setup program's PROFILE resource, when it carries one. Throws PackError
// for bytes whose resources cannot be read.
std::optional<std::string> CarriedProfileText(const pe::Bytes& setup, const std::string& setupPath);

// The stamped copy of the setup program. Throws PackError, with the reason and what to do,
// for a setup program whose resources cannot be rewritten (not a PE image, signed, with a
// trailer, no room, damaged resources), a text too long for its control, and a logo or
// icon that cannot be used.
pe::Bytes StampSetup(const pe::Bytes& setup, const std::string& setupPath, const StampInput& input);

// The uninstaller's image (imagePath names it in messages) stamped for the product as the setup
// program is: the version information's ProductName, FileDescription ("<ProductName>
// Uninstaller"), CompanyName and versions, the manifest's assemblyIdentity name and
// description, and the icon (MAINICON) when input gives one; the uninstaller keeps its own
// icon otherwise. It takes no profile, logo or dialog texts. Throws PackError for an image
// whose resources cannot be read or rewritten, and an icon or version that cannot be used.
pe::Bytes StampUninstaller(const pe::Bytes& image, const std::string& imagePath,
                           const StampInput& input);

// StampSetup in two steps, for a profile known only later (the volumes' count and size are
// known once they are packed): the product is stamped, and the copy checked, first; the copy
// with its final profile is written after.
class StampedSetup {
 public:
  // Stamps input into the setup program and checks that the copy can be written. Throws
  // PackError as StampSetup does.
  StampedSetup(pe::Bytes setup, std::string setupPath, const StampInput& input);

  // The stamped copy with profileText as its PROFILE resource, in place of the input's: the
  // bytes that StampSetup gives for that profile text. Throws PackError as StampSetup does.
  pe::Bytes WithProfile(const std::string& profileText) const;

 private:
  pe::Bytes setup_;
  std::string setupPath_;
  pe::ResourceTree stamped_;
};
