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
            << checked.VolumeCount << (checked.VolumeCount == 1 ? " volume\n" : " volumes\n");
  return 0;
}

}  // namespace

const cli::Command kVerifyCommand = {
    "verify", "verify SETUP.EXE [--profile PROFILE.ini]",
    "check a packed setup program and the volumes beside it",
    "Checks the trailer: nothing between the program image and the trailer; the rules by\n"
    "which the setup program refuses a file list (names Windows holds as files of their own,\n"
    "each once in any letter case and neither MainExeName nor JoinedArchiveName; a main\n"
    "program that is not empty; every file inside the container and after the one before\n"
    "it), reported with the record that breaks them; the files back to back from the end\n"
    "of the main program to the unpacked size. It\n"
    "then joins the profile's volumes that lie beside SETUP.EXE and decodes them: the stream\n"
    "must be read to its end and not more than two bytes past it (the decoder's look-ahead),\n"
    "and must decode to exactly the unpacked size. The stream carries no checksum, so damage\n"
    "that keeps its length (a literal turned into another) can pass. Exit code 0 when sound,\n"
    "1 with the reason.\n\n"
    "  --profile PROFILE.ini  the installation profile (default: the build's own)\n",
    {{}, {"--profile"}}, RunVerify};
