// libFuzzer target for the profile reader: any text parses to a profile or is refused with
// ProfileError, and a profile that parses turns into code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const InstallProfileRecord profile = ParseProfile(text, "fuzz.ini");
    (void)ProfileAsCode(profile);
  } catch (const ProfileError&) {
  }
  return 0;
}
