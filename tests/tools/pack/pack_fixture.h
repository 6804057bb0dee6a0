// A product to pack in a temporary folder, and the profiles to pack it with.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/profile_file.h"
#include "tests/tools/pack/test_files.h"
#include "tools/pack/pack.h"

// The build's profile file with another volume count; the path of the written copy.
inline std::string WriteProfile(const TempDir& dir, int volumeCount) {
  std::ifstream in(SETUP_PROFILE_FILE);
  std::stringstream text;
  text << in.rdbuf();
  std::string profile = std::regex_replace(text.str(), std::regex("VolumeCount *= *[0-9]+"),
                                           "VolumeCount = " + std::to_string(volumeCount));
  std::string path = dir / ("profile" + std::to_string(volumeCount) + ".ini");
  std::ofstream(path) << profile;
  return path;
}

class PackTest : public ::testing::Test {
 protected:
  // A product in "in": a setup program, a main program and the named files with their data.
  PackOptions Product(const std::vector<std::pair<std::string, std::size_t>>& files,
                      std::size_t mainSize = 30000) {
    PackOptions options;
    options.setupPath = dir.Write("in/SETUP.EXE", PeFile{}.Bytes());
    options.mainPath = dir.Write("in/main.exe", SampleData(mainSize, 1));
    std::uint32_t seed = 2;
    for (const auto& [name, size] : files) {
      options.filePaths.push_back(dir.Write("in/" + name, SampleData(size, seed++)));
    }
    options.outDir = dir / "out";
    return options;
  }

  // Packs and gives what the packer warned about, one line each.
  std::string PackQuietly(const PackOptions& options, PackResult* result = nullptr) {
    PackResult packed = Pack(options);
    if (result) *result = packed;
    std::string warnings;
    for (const std::string& line : packed.warnings) warnings += line + "\n";
    return warnings;
  }

  TempDir dir;
};
