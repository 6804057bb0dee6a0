// setup-pack pack: a product into its volumes and a setup program that carries its trailer.
#include <iostream>

#include "tools/pack/commands.h"
#include "tools/pack/option_values.h"
#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"

namespace {

// Takes every option out of args, turns the values into a PackOptions, runs Pack once and reports
// what came back. The fields that only a project can fill (the profile record, the messages, the
// value sources, the signer, disk1Reserve, keepExpectedJoinedSize) keep their defaults here, so
// the copy's profile takes the joined size of the volumes made.
int RunPack(cli::Arguments& args) {
  PackOptions options;
  options.setupPath = TakeRequiredValue(args, "--setup", "SETUP.EXE");
  options.mainPath = TakeRequiredValue(args, "--main", "MAIN.EXE");
  options.outDir = TakeRequiredValue(args, "--out", "DIR");
  // The order of the values matters: Pack lays the files into the container in this order, behind
  // the main program.
  options.filePaths = args.TakeValues("--file");
  options.profilePath = TakeOptionalValue(args, "--profile");
  options.logoPath = TakeOptionalValue(args, "--logo");
  options.iconPath = TakeOptionalValue(args, "--icon");
  options.uninstallerPath = TakeOptionalValue(args, "--uninstaller-image");
  options.uninstallerFromSetup = args.TakeFlag("--uninstaller");
  // The text is held in a local and parsed further down, so a command line with contradictory
  // options is refused before the size is looked at.
  std::optional<std::string> volumeSize = TakeOptionalValue(args, "--volume-size");
  options.best = args.TakeFlag("--best");
  options.force = args.TakeFlag("--force");
  // This has to come after the last Take call, because whatever is still in args at this point is
  // something that none of them asked for.
  args.ExpectNoMore();
  // Both options name a source for the one UnInstal.Exe that is carried, so giving the two
  // together has no single meaning and is a usage error.
  if (options.uninstallerFromSetup && options.uninstallerPath) {
    throw cli::UsageError("give --uninstaller or --uninstaller-image UNINSTAL.EXE, not both");
  }
  // Without the option volumeSize stays empty, and the profile's VolumeCount decides the number of
  // volumes.
  if (volumeSize) options.volumeSize = ParseVolumeSize(*volumeSize, "--volume-size");

  // Failures leave Pack as exceptions and pass through this function, so the lines below run only
  // for a finished pack.
  PackResult result = Pack(options);
  // Warnings go to the error stream, which keeps the listing on standard output free of them, and
  // they leave the exit code at 0.
  for (const std::string& warning : result.warnings) {
    std::cerr << "setup-pack: warning: " << warning << '\n';
  }
  // The main program is named apart because the entries list only the files behind it: three
  // entries read "the main program and 3 files". The byte count covers the whole container before
  // compression, the main program included.
  std::cout << "packed the main program and " << FileCount(result.entries.size()) << ", "
            << result.UnpackedSize << " bytes, into:\n";
  for (const std::string& path : result.outputPaths) std::cout << "  " << path << '\n';
  return 0;
}

}  // namespace

// The two lists near the end split the options by shape: first those that stand alone, then those
// followed by a value. They must agree with RunPack, where the first group is read with TakeFlag
// and the second with the calls that take values. A new option therefore needs its place in
// RunPack, in the usage line, in the help text and in one of these lists.
const cli::Command kPackCommand = {
    "pack",
    "pack --setup SETUP.EXE --main MAIN.EXE [--file FILE]... [--profile PROFILE.ini] "
    "[--logo LOGO.bmp] [--icon ICON.ico] [--uninstaller | --uninstaller-image UNINSTAL.EXE] "
    "[--volume-size SIZE] [--best] [--force] --out DIR",
    "pack a product into its volumes and a setup program that carries its file list",
    "The container is MAIN.EXE (not empty) followed by each FILE in the order given, each\n"
    "stored under its own name: at most 19 characters, no path, none of < > \" | ? * or a\n"
    "control character, no dot or space at the end, no device name such as NUL.TXT or\n"
    "LPT1.DLL, each name once in any letter case and neither the profile's MainExeName nor\n"
    "its JoinedArchiveName; at most 255 files; at most 2,147,483,647 bytes in all (the setup\n"
    "program refuses a file list that breaks these rules). It is compressed into one LZH\n"
    "stream and split into the profile's VolumeCount volumes of as equal a size as bytes\n"
    "allow (the first ones one byte longer), named after FirstVolumeName with the extensions\n"
    ".002 to .004 for the further ones. DIR receives the volumes and a copy of SETUP.EXE,\n"
    "stamped with the product, with the trailer appended. The files are written under\n"
    "temporary names and put in place only when all of them are complete: a failed or\n"
    "interrupted pack leaves nothing new in DIR.\n"
    "Files of those names already in DIR are refused (a link or a folder always is).\n\n"
    "  --profile PROFILE.ini  the installation profile (default: the one SETUP.EXE carries)\n"
    "  --logo LOGO.bmp        the backdrop's logo: a 204 x 66 bitmap of 1, 4, 8 or 24 bits\n"
    "                         per pixel, uncompressed\n"
    "  --icon ICON.ico        the setup program's icon\n"
    "  --uninstaller          carry the toolkit's uninstaller that SETUP.EXE carries (its\n"
    "                         resource RCDATA \"UNINSTALLER\") as the last file UnInstal.Exe,\n"
    "                         with the list of what to remove appended (ProductName,\n"
    "                         MainExeName, the help folder and the files); a product file of\n"
    "                         that name, in any letter case, is refused\n"
    "  --uninstaller-image UNINSTAL.EXE\n"
    "                         the same with the uninstaller built as UNINSTAL.EXE\n"
    "  --volume-size SIZE     split into the fewest volumes (at most 4) that fit disks of\n"
    "                         SIZE, disk 1 holding the setup copy too: 720K / 1.2M / 1.44M /\n"
    "                         2.88M for floppy disks (what a formatted one holds), CD650 /\n"
    "                         CD700 for a CD, or bytes, with K or M or not (1400000, 600M)\n"
    "  --best                 a slower search for a smaller stream\n"
    "  --force                replace the files of those names already in DIR, and remove\n"
    "                         the product's volumes there beyond the count made\n\n"
    "The copy of SETUP.EXE carries the profile (its VolumeCount and ExpectedJoinedSize\n"
    "those of the volumes made), the dialog texts with the profile's ProductName in place\n"
    "of the setup program's own (a text too long for its field is refused), the logo and\n"
    "icon given, the version information (ProductName and FileDescription) and the\n"
    "manifest's name and description.\n\n"
    "SETUP.EXE must be the setup program as built: one that is no PE image, is signed\n"
    "(sign after packing) or has bytes behind its program image (an earlier trailer) is\n"
    "refused.\n",
    {{"--best", "--force", "--uninstaller"},
     {"--setup", "--main", "--out", "--file", "--profile", "--logo", "--icon",
      "--uninstaller-image", "--volume-size"}},
    RunPack};
