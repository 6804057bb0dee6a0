// setup-pack extract: a packed setup unpacked on any machine.
#include <iostream>

#include "tools/pack/commands.h"
#include "tools/pack/option_values.h"
#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/unpack.h"

namespace {

// Takes the options out first and then the two operands in order, the setup before the folder;
// ExpectNoMore comes last, when whatever is left over is unexpected.
int RunExtract(cli::Arguments& args) {
  const std::optional<std::string> profilePath = TakeOptionalValue(args, "--profile");
  const bool force = args.TakeFlag("--force");
  std::string setup = args.TakeOperand("SETUP.EXE");
  std::string outDir = args.TakeOperand("DIR");
  args.ExpectNoMore();
  // The profile has to be settled before extracting, since ExtractSetup works by it. Without
  // --profile the path is empty and the setup's own profile is used.
  const InstallProfileRecord profile = ProfileOfPackedSetup(profilePath, setup);
  CheckedSetup checked = ExtractSetup(setup, outDir, profile, force);
  // Printed only once ExtractSetup has returned. The file count leaves out the main program, hence
  // the separate mention.
  std::cout << "extracted the main program and " << FileCount(checked.fileCount) << ", "
            << checked.UnpackedSize << " bytes, into " << outDir << '\n';
  return 0;
}

}  // namespace

// The option lists at the end must match what RunExtract takes: --force as a flag, --profile with
// a value.
const cli::Command kExtractCommand = {
    "extract",
    "extract SETUP.EXE DIR [--profile PROFILE.ini] [--force]",
    "unpack a packed setup program's product into a folder",
    "Writes the main program (as the profile's MainExeName) and every entry into DIR, help\n"
    "files (.HLP) into DIR/Help, after the same checks as 'verify'. The files are put in\n"
    "place only when all of them are sound; a failed or interrupted extract leaves none\n"
    "behind. Files of those names already in DIR are refused (a link or a folder always is).\n\n"
    "  --profile PROFILE.ini  the installation profile (default: the one SETUP.EXE carries)\n"
    "  --force                replace the files of those names already in DIR\n",
    {{"--force"}, {"--profile"}},
    RunExtract};
