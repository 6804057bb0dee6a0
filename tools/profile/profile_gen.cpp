// Build step: checks an installation profile file and turns it into what a program carries.
//   profile-gen PROFILE.ini OUT.cpp             the start values of InstallProfile, as C++
//   profile-gen --resource PROFILE.ini OUT.ini  the file's text unchanged, for the resource
//                                               that setup.exe reads at start-up
// A profile that cannot be used fails the build with "<file>:<line>: <what is wrong>".
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/profile_file.h"

namespace {

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProfileError(std::string(path) + ": cannot read the profile file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string StartValuesCode(const char* path, const InstallProfileRecord& profile) {
  return std::string("// Made by profile-gen from ") + path +
         "; edit the profile, not this file.\n#include \"base/records.h\"\n\n"
         "InstallProfileRecord ProfileStartValues() {\n  InstallProfileRecord p;\n" +
         ProfileAsCode(profile) + "  return p;\n}\n";
}

// Writes the output; a failed write leaves no half-written file that a later build would
// take as up to date.
bool WriteOutput(const char* path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  if (out) return true;
  std::remove(path);
  std::fprintf(stderr, "profile-gen: error: %s: cannot write the output\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool resource = argc == 4 && std::strcmp(argv[1], "--resource") == 0;
  if (argc != 3 && !resource) {
    std::fprintf(stderr,
                 "usage: profile-gen PROFILE.ini OUT.cpp\n"
                 "       profile-gen --resource PROFILE.ini OUT.ini\n");
    return 2;
  }
  const char* profilePath = argv[argc - 2];
  const char* outPath = argv[argc - 1];
  try {
    const std::string text = ReadText(profilePath);
    const InstallProfileRecord profile = ParseProfile(text, profilePath);
    return WriteOutput(outPath, resource ? text : StartValuesCode(profilePath, profile)) ? 0 : 1;
  } catch (const ProfileError& e) {
    std::fprintf(stderr, "profile-gen: error: %s\n", e.what());
    return 1;
  }
}
