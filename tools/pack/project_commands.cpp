// setup-pack build and new: a product packed from one project file, and a project file to
// start from.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "tools/pack/build_media.h"
#include "tools/pack/commands.h"
#include "tools/pack/installed_setup.h"
#include "tools/pack/option_values.h"
#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pending_outputs.h"
#include "tools/pack/product_names.h"
#include "tools/pack/product_text.h"
#include "tools/pack/project_file.h"

namespace fs = std::filesystem;

namespace {

// Converts to seconds in floating point before formatting, so fractions survive: 1500 ms gives
// "1.5 s".
std::string Seconds(std::chrono::steady_clock::duration taken) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s",
                std::chrono::duration_cast<std::chrono::duration<double>>(taken).count());
  return text;
}

// A whole of 0 gives "0.0 %" instead of a division by zero. The result may exceed 100 when part is
// larger than whole.
std::string Percent(std::uint64_t part, std::uint64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// Pads each path to the longest, counted in bytes, so that the sizes line up. The sizes are read
// from the disk, so the files must already be in place: fs::file_size throws for one that is
// missing.
void PrintOutputs(const PackResult& result) {
  std::size_t width = 0;
  for (const std::string& path : result.outputPaths) width = std::max(width, path.size());
  for (const std::string& path : result.outputPaths) {
    std::cout << "  " << path << std::string(width - path.size(), ' ') << "  "
              << fs::file_size(path) << " bytes\n";
  }
}

// Warnings go to standard error, which keeps them out of the report on standard output.
void PrintWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    std::cerr << "setup-pack: warning: " << warning << '\n';
}

// Runs a build in steps that depend on each other: the project is loaded, the media outputs are
// checked, Pack makes the files, FinishMedia works on its result, and then the report is printed.
// No step's failure is caught here, so an exception from any of them leaves the later steps undone
// and the report unprinted.
int RunBuild(cli::Arguments& args) {
  // Taken before the project is read, so the time reported at the end covers loading and media
  // work as well as packing.
  const auto start = std::chrono::steady_clock::now();
  const std::string path = args.TakeOperand("PROJECT.ini");
  const bool force = args.TakeFlag("--force");
  // Follows the last Take call, since an argument not yet taken would count as one too many.
  args.ExpectNoMore();
  const Project project = LoadProject(path);
  PrintWarnings(project.warnings);
  // The profile holds its texts in the product's code page; the name is turned back into UTF-8 for
  // the messages below.
  const std::string productName =
      HostText(project.profile.ProductName, static_cast<CodePage>(project.profile.CodePage));
  std::cerr << "setup-pack: packing " << productName << " from " << path << '\n';
  // Comes before Pack so that a refusal here costs no packing time.
  CheckMediaOutputs(project, force);
  const PackResult result = Pack(PackOptionsFor(project, force));
  PrintWarnings(result.warnings);
  // Needs Pack's result, so it cannot move up. It must also stay ahead of PrintOutputs, which
  // reads the sizes from the disk and so shows the files as this step left them.
  const MediaResult media = FinishMedia(project, result);
  std::cout << "packed " << productName << ": the main program and "
            << FileCount(result.entries.size()) << ", " << result.UnpackedSize << " bytes, into "
            << result.volumeSizes.size()
            << (result.volumeSizes.size() == 1 ? " volume" : " volumes")
            << " and the setup program:\n";
  PrintOutputs(result);
  // The percentage is the stream against the unpacked files: 25 bytes for 100 gives "25.0 %", and
  // a smaller figure means better compression.
  std::cout << "stream " << result.streamSize << " bytes, "
            << Percent(result.streamSize, static_cast<std::uint64_t>(result.UnpackedSize))
            << " of the files' size; ExpectedJoinedSize " << result.profile.ExpectedJoinedSize
            << ", VolumeCount " << result.profile.VolumeCount << "; "
            << Seconds(std::chrono::steady_clock::now() - start) << '\n';
  // Relies on Pack putting the setup program last in outputPaths; a file added after it there
  // would be named as signed.
  if (media.signedSetup) std::cout << "signed " << result.outputPaths.back() << '\n';
  PrintMedia(media, std::cout);
  return 0;
}

// The names that `new` is given; a placeholder for each one left out.
ProductNames NamesGiven(cli::Arguments& args) {
  ProductNames names;
  // The table pairs each option with the address of the field it fills, so a further name needs
  // one more row here and its option in kNewCommand's list.
  const std::pair<const char*, std::string*> options[] = {
      {"--name", &names.name}, {"--company", &names.company}, {"--main", &names.mainPath}};
  for (const auto& [option, name] : options) {
    if (std::optional<std::string> value = TakeOptionalValue(args, option)) {
      // Checked before it is stored. An option left out skips both steps, and the field keeps the
      // placeholder from ProductNames.
      CheckProductName(*value, option);
      *name = *value;
    }
  }
  return names;
}

// Builds the whole text in memory before touching the disk, then writes it through PendingOutputs:
// an exception before Commit returns leaves no half-written project, and any folder made for it is
// removed again.
int RunNew(cli::Arguments& args) {
  const std::string path = args.TakeOperand("PROJECT.ini");
  const bool force = args.TakeFlag("--force");
  // Has to run before ExpectNoMore, because it takes the three name options.
  const ProductNames names = NamesGiven(args);
  args.ExpectNoMore();
  std::string text =
      ProjectTemplate(ProfileForProduct(names, ProfileStartValues()), names.mainPath);
  // When an installed setup is found, its path is worked into the text; otherwise the template
  // stays as it is.
  if (const std::optional<std::string> installed = InstalledSetup())
    text = WithInstalledSetup(std::move(text), *installed);
  PendingOutputs outputs(force);
  fs::path target(path);
  // A bare name such as "game.ini" has no parent path, and so no folder to make.
  if (target.has_parent_path()) outputs.MakeFolder(target.parent_path());
  // Creates the temporary that File(0) refers to, so it must come before the write. Without
  // --force an existing file of that name ends the command here, still untouched.
  outputs.Reserve({target});
  outputs.File(0).Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  outputs.Commit();
  // Only whether the result is empty matters here: it chooses the advice printed next. The
  // placeholders are no error in a new project.
  const std::string unfilled = PlaceholderProblem(text, path);
  std::cout << "wrote " << path << " (" << text.size() << " bytes): "
            << (unfilled.empty() ? "check the [Profile]"
                                 : "fill in the placeholders " + std::string(kProductPlaceholder) +
                                       ", " + kCompanyPlaceholder + " and " + kMainPlaceholder)
            << ", name the files, then: setup-pack build " << path << '\n';
  return 0;
}

}  // namespace

// The two lists before RunBuild name the options, flags first and then those that take a value, of
// which build has none. Keep them and the help text in step with what RunBuild takes from its
// arguments.
const cli::Command kBuildCommand = {
    "build",
    "build PROJECT.ini [--force]",
    "pack a product from one project file",
    "Reads PROJECT.ini (setup-pack new writes one to start from): the [Profile] with the\n"
    "installation profile's keys, the [Files] (Main, then each File it carries) and the\n"
    "[Output] (Setup, the setup.exe that the build made; Folder; VolumeSize; Level; Logo;\n"
    "Icon; Uninstaller, yes for the toolkit's uninstaller that Setup carries or the path of\n"
    "an uninstaller image; Sign, a signing command with %1 for the file; Disks, folders or\n"
    "images). Paths are relative to the project file; a Main or File outside\n"
    "its folder is packed with a warning that names it. Every error names the file and the\n"
    "line.\n"
    "Then it packs as pack does, with the fewest volumes (at most 4) that fit VolumeSize's disks,\n"
    "and ends with every file made and its size, the stream's size against the files', and\n"
    "the time taken. A progress bar shows on a terminal while the files are compressed.\n"
    "With Sign it signs UnInstal.Exe before it is carried, then the packed setup.exe, and\n"
    "checks that the trailer still reads; the command is run without a shell, %1 one\n"
    "argument. With Disks it writes DISK1/ ... DISKn/ (folders) or a FAT12 image a floppy\n"
    "or an ISO 9660 image for a CD (images, through mtools or xorriso), and lists each\n"
    "disk with its files and free space.\n\n"
    "  --force  replace the files of those names already in the output folder, and remove\n"
    "           the product's volumes there beyond the count made\n",
    {{"--force"}, {}},
    RunBuild};

// The second list holds the options followed by a value, the same three that NamesGiven takes;
// --force stands in the first because it has none.
const cli::Command kNewCommand = {
    "new",
    "new PROJECT.ini [--name NAME] [--company COMPANY] [--main MAIN.EXE] [--force]",
    "write a project file to start a product from",
    "Writes PROJECT.ini: every section and key of a project, each with a comment that\n"
    "explains it. Every name of the [Profile] is derived from the product: the texts, the\n"
    "banner, the group and the install folder from NAME; the notice, Company and the\n"
    "registry key from COMPANY; MainExeName, the volumes and the joined archive from\n"
    "MAIN.EXE (MINES.EXE gives MINES.001 and MINES._PM for \"Pebblefield Mines\"). What is\n"
    "not given stays a placeholder, <PRODUCT>, <COMPANY> or <MAIN>, that build refuses\n"
    "until it is filled in. A file of that name is refused unless --force.\n\n"
    "  --name NAME        the product's name, as the user is to see it\n"
    "  --company COMPANY  its maker\n"
    "  --main MAIN.EXE    its main program, relative to PROJECT.ini's folder\n"
    "  --force            replace PROJECT.ini when it exists\n",
    {{"--force"}, {"--name", "--company", "--main"}},
    RunNew};
