// Build step: turns an installation profile file into the start values of InstallProfile.
//   profile-gen PROFILE.ini OUT.cpp
// A profile that cannot be used fails the build with "<file>:<line>: <what is wrong>".
#include <cstdio>
#include <fstream>

#include "core/profile_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: profile-gen PROFILE.ini OUT.cpp\n");
    return 2;
  }
  try {
    const InstallProfileRecord profile = LoadProfile(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by profile-gen from " << argv[1] << "; edit the profile, not this file.\n"
        << "#include \"core/setup_state.h\"\n\n"
        << "InstallProfileRecord ProfileStartValues() {\n"
        << "  InstallProfileRecord p;\n"
        << ProfileAsCode(profile) << "  return p;\n}\n";
    out.close();
    if (!out) {
      // Leave no half-written file that a later build would take as up to date.
      std::remove(argv[2]);
      std::fprintf(stderr, "profile-gen: error: %s: cannot write the start values\n", argv[2]);
      return 1;
    }
  } catch (const ProfileError& e) {
    std::fprintf(stderr, "profile-gen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
