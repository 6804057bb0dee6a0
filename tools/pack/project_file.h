// A setup-pack project: one file that names everything a product's setup is packed from.
//
// Format: an ini file of three sections, and an optional fourth. Blank lines and lines
// starting with '#' or ';' are ignored; every other line is "[Section]" or "Key = value".
//
//   [Profile]  the installation profile's keys, with the names, values and rules of a profile
//              file (base/profile_file.h). VolumeCount may be left out (1, or the count that
//              VolumeSize chooses; it may not stand beside VolumeSize), and so may
//              ExpectedJoinedSize (then the joined size of the volumes made).
//   [Files]    Main = the product's main program (once); File = a file it carries (any
//              number, in container order).
//   [Output]   Setup = the setup.exe that the build made (left out: the installed toolkit's,
//              tools/pack/installed_setup.h); Folder = where the volumes and the
//              setup copy go; and optionally VolumeSize = bytes, K, M or a floppy's size
//              (tools/pack/option_values.h); Level = normal or best; Logo = a .bmp for the
//              backdrop; Icon = a .ico for the setup program; Uninstaller = yes (carry the
//              toolkit's uninstaller that Setup carries) or the path of an uninstaller image;
//              Sign = a signing command with %1 for the file; Disks = folders or images
//              (needs VolumeSize).
//   [Messages] optional: the setup program's and the uninstaller's own words in the product's
//              language, one key of base/message_table.h each (Key = text, quoted or not, \r\n
//              a line break), UTF-8, converted to the profile's CodePage. An unknown key is
//              refused with the nearest known one; so is a character the code page cannot
//              hold, and a placeholder (%1 ...) that the key does not know or needs.
//
// Paths stand as they are (blanks inside them too), or in double quotes; relative ones are
// taken from the project file's folder. A Main or File outside that folder (links followed)
// is packed with a warning that names it. The file is UTF-8 (a byte-order mark at the start is
// skipped); the profile's texts are converted into its CodePage (tools/pack/product_text.h).
// Every refusal says "<file>:<line>: <what is wrong>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/records.h"
#include "tools/pack/disks.h"
#include "tools/pack/pack.h"
#include "tools/pack/sign_command.h"

struct Project {
  InstallProfileRecord profile;
  bool fixedVolumeCount = false;         // the project gives VolumeCount
  bool fixedExpectedJoinedSize = false;  // the project gives ExpectedJoinedSize
  std::string setupPath;
  std::string mainPath;
  std::vector<std::string> filePaths;
  std::string outDir;
  std::optional<DiskSize> volumeSize;
  bool best = false;
  std::optional<std::string> logoPath;
  std::optional<std::string> iconPath;
  // "file:line" of the settings that stamping may refuse, for its messages.
  std::string productNameSource;
  std::string bannerTitleSource;
  std::string logoSource;
  std::string iconSource;
  std::optional<SignCommand> sign;       // Sign = a command with %1 (tools/pack/sign_command.h)
  DiskOutput disks = DiskOutput::kNone;  // Disks = folders or images
  bool uninstallerFromSetup = false;     // Uninstaller = yes
  std::optional<std::string> uninstallerPath;  // Uninstaller = an image
  // One line each, "<file>:<line>: ...": what may be amiss without failing (a Main or File
  // outside the project's folder).
  std::vector<std::string> warnings;
  ProductMessages messages;  // [Messages], in the profile's code page
};

// Reads a project's text; path names it in errors and gives the folder that relative paths
// start from. Checks that the named files exist and are files, and that the logo is a
// Windows bitmap and the icon an icon file. A setting that still holds a placeholder of the
// template (tools/pack/product_names.h) is refused first, every such line named. Throws
// cli::ToolError "<path>:<line>: ...".
Project ParseProject(const std::string& text, const std::string& path);

// Reads and parses the project file at path. Throws cli::ToolError, also when it cannot be
// read.
Project LoadProject(const std::string& path);

// The room a project that signs keeps on disk 1 for setup.exe's signature: a certificate
// table with a chain of three certificates and a countersigned time stamp takes 6 to 12 KB.
constexpr std::uint64_t kSignatureReserve = 16 * 1024;

// What Pack is to make of the project.
PackOptions PackOptionsFor(const Project& project, bool force);

// The text of a new project: every section and key with comments that explain them, the
// profile's keys holding the values of `profile`, and mainPath as the main program.
std::string ProjectTemplate(const InstallProfileRecord& profile,
                            const std::string& mainPath = "bin/PRODUCT.EXE");
