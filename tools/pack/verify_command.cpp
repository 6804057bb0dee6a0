// setup-pack verify: whether a packed setup and its volumes are sound.
#include <iostream>

#include "tools/pack/commands.h"
#include "tools/pack/option_values.h"
#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/stale_volumes.h"
#include "tools/pack/unpack.h"

namespace {

// Takes its verdict from VerifySetup, which throws PackError with the reason when a check fails;
// nothing here catches it, so the lines after that call run for a sound setup only and 0 is the
// one value returned.
int RunVerify(cli::Arguments& args) {
  const std::optional<std::string> profilePath = TakeOptionalValue(args, "--profile");
  std::string setup = args.TakeOperand("SETUP.EXE");
  args.ExpectNoMore();
  // One profile serves both VerifySetup and StaleVolumes, so the volumes checked and the leftovers
  // warned of are judged by the same settings.
  const InstallProfileRecord profile = ProfileOfPackedSetup(profilePath, setup);
  CheckedSetup checked = VerifySetup(setup, profile);
  // fileCount leaves out the main program, which is why the text names it apart: a main program
  // with two more files has a fileCount of 2. Without an integrity block the line says so, since
  // the verdict then rests on the stream alone.
  std::cout << setup << ": sound: the main program and " << FileCount(checked.fileCount) << ", "
            << checked.UnpackedSize << " bytes, from " << checked.streamSize << " bytes in "
            << checked.VolumeCount << (checked.VolumeCount == 1 ? " volume" : " volumes")
            << (checked.volumesChecked ? "\n" : " (no integrity block: CRC-32s not checked)\n");
  // Leftover volumes do not change the verdict: they are named on stderr after the result has gone
  // to stdout, and the exit code stays 0.
  for (const std::string& stale : StaleVolumes(setup, profile)) {
    std::cerr << "setup-pack: warning: " << stale << " lies beside " << setup
              << " but is not one of its " << checked.VolumeCount
              << " volumes: remove it before the folder goes onto the medium\n";
  }
  return 0;
}

}  // namespace

// The help text states the rules and exit codes that users rely on, so it has to change together
// with the checks. The option listed after it must be spelled as RunVerify takes it.
const cli::Command kVerifyCommand = {
    "verify",
    "verify SETUP.EXE [--profile PROFILE.ini]",
    "check a packed setup program and the volumes beside it",
    "Checks the trailer: nothing between the program image and the integrity block and\n"
    "trailer; a sound integrity block; the rules by which the setup program refuses a file\n"
    "list (names Windows holds as files of their own, each once in any letter case and\n"
    "neither MainExeName nor JoinedArchiveName; a main program that is not empty; every file\n"
    "inside the container and after the one before it), reported with the record that breaks\n"
    "them; the files back to back from the end of the main program to the unpacked size.\n"
    "Then it checks the profile's volumes that lie beside SETUP.EXE against the integrity\n"
    "block: as many as it records, each of its recorded size (before anything is read) and\n"
    "CRC-32. Then it joins and decodes them: the stream must be read to its end and not more\n"
    "than two bytes past it (the decoder's look-ahead; decoding stops there), and must decode\n"
    "to exactly the unpacked size. A setup program packed without an integrity block is\n"
    "checked by its stream alone, which carries no checksum, so damage that keeps its length\n"
    "can pass. Exit code 0 when sound, 1 with the reason. A volume name beyond the count\n"
    "that a file holds beside SETUP.EXE (left by an earlier build) is warned of.\n\n"
    "  --profile PROFILE.ini  the installation profile (default: the one SETUP.EXE carries)\n",
    {{}, {"--profile"}},
    RunVerify};
