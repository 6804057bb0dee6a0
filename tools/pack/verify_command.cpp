// setup-pack verify: whether a packed setup and its volumes are sound.
#include <iostream>

#include "tools/pack/commands.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/option_values.h"
#include "tools/pack/unpack.h"

namespace {

int RunVerify(cli::Arguments& args) {
  InstallProfileRecord profile = TakeProfile(args);
  std::string setup = args.TakeOperand("SETUP.EXE");
  args.ExpectNoMore();
  CheckedSetup checked = VerifySetup(setup, profile);
  std::cout << setup << ": sound: the main program and " << FileCount(checked.FileCount) << ", "
            << checked.UnpackedSize << " bytes, from " << checked.StreamSize << " bytes in "
            << checked.VolumeCount << (checked.VolumeCount == 1 ? " volume" : " volumes")
            << (checked.VolumesChecked ? "\n" : " (no integrity block: CRC-32s not checked)\n");
  return 0;
}

}  // namespace

const cli::Command kVerifyCommand = {
    "verify", "verify SETUP.EXE [--profile PROFILE.ini]",
    "check a packed setup program and the volumes beside it",
    "Checks the trailer (plain, distinct names; the files back to back from the end of the\n"
    "main program to the unpacked size; a sound integrity block; nothing between the program\n"
    "image and the block and trailer), then the profile's volumes that lie beside SETUP.EXE\n"
    "against the integrity block: as many as it records, each of its recorded size (before\n"
    "anything is read) and CRC-32. Then it joins and decodes them: the stream must be read to\n"
    "its end and not more than two bytes past it (the decoder's look-ahead; decoding stops\n"
    "there), and must decode to exactly the unpacked size. A setup program packed without an\n"
    "integrity block is checked by its stream alone, which carries no checksum, so damage\n"
    "that keeps its length can pass. Exit code 0 when sound, 1 with the reason.\n\n"
    "  --profile PROFILE.ini  the installation profile (default: the build's own)\n",
    {{}, {"--profile"}}, RunVerify};
