#include "tools/pack/packed_setup.h"

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "payload/manifest_rules.h"
#include "payload/placement.h"
#include "tools/pack/pe_image.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadTail(std::ifstream& in, std::uint64_t position, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  in.seekg(static_cast<std::streamoff>(position));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
  if (!in) throw PackError("cannot read the trailer");
  return bytes;
}

// Beyond what the setup program needs, setup-pack writes the files back to back from the
// main program's end to UnpackedSize; a trailer without gaps says that it was not altered.
std::string GapProblem(const PackedSetup& setup) {
  std::int64_t end = -1;
  for (std::size_t i = 0; i < setup.Records.size(); ++i) {
    const ManifestEntry& entry = setup.Records[i].Entry;
    if (end >= 0 && entry.Offset != end) {
      return "record " + std::to_string(i + 1) + " of " + std::to_string(setup.Records.size()) +
             ": \"" + entry.Name + "\" starts at " + std::to_string(entry.Offset) +
             " instead of at the end of the file before it, " + std::to_string(end);
    }
    end = std::int64_t{entry.Offset} + entry.Size;
  }
  if (end >= 0 && end != setup.Tail.UnpackedSize) {
    return "the unpacked size " + std::to_string(setup.Tail.UnpackedSize) +
           " is not the end of the last file, " + std::to_string(end);
  }
  return "";
}

}  // namespace

PackedSetup ReadPackedSetup(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw PackError("cannot read " + path);
  PackedSetup setup;
  setup.Path = path;
  setup.FileSize = static_cast<std::uint64_t>(in.tellg());
  if (setup.FileSize < trailer::kTailSize) {
    throw PackError(path + " is too short to carry a trailer");
  }
  std::vector<std::uint8_t> tail = ReadTail(in, setup.FileSize - trailer::kTailSize,
                                            trailer::kTailSize);
  setup.Tail = trailer::DecodeTail(tail.data());
  std::int64_t start = trailer::RecordsStart(static_cast<std::int64_t>(setup.FileSize),
                                             setup.Tail.Count);
  if (start < 0) {
    throw PackError(path + " is too short for the " + std::to_string(setup.Tail.Count) +
                    " records its trailer announces: not a packed setup program");
  }
  std::vector<std::uint8_t> records =
      ReadTail(in, static_cast<std::uint64_t>(start), trailer::kRecordSize * setup.Tail.Count);
  for (std::size_t i = 0; i < setup.Tail.Count; ++i) {
    setup.Records.push_back(trailer::DecodeRecord(&records[i * trailer::kRecordSize]));
  }
  setup.ImageEnd = PeImageEnd(path);
  return setup;
}

std::string TrailerProblem(const PackedSetup& setup, const InstallProfileRecord& profile) {
  if (setup.ImageEnd && setup.FileSize - *setup.ImageEnd != setup.TrailerSize()) {
    return std::to_string(setup.FileSize - *setup.ImageEnd) +
           " bytes follow the program's image, but the trailer is " +
           std::to_string(setup.TrailerSize()) + " bytes long";
  }
  std::optional<trailer::ManifestProblem> problem =
      trailer::FindManifestProblem(setup.Records, setup.Tail.UnpackedSize, profile);
  return problem ? problem->Text(setup.Records.size()) : GapProblem(setup);
}

std::string VolumeName(const std::string& firstVolumeName, int number) {
  if (number == 1) return firstVolumeName;
  return ReplaceExtension(firstVolumeName, ".00" + std::to_string(number));
}

std::vector<std::string> VolumePaths(const std::string& setupPath,
                                     const InstallProfileRecord& profile) {
  if (profile.VolumeCount < 1 || profile.VolumeCount > 4) {
    throw PackError("the profile's VolumeCount is " + std::to_string(profile.VolumeCount) +
                    "; the setup program reads 1 to 4 volumes");
  }
  fs::path folder = fs::path(setupPath).parent_path();
  std::vector<std::string> paths;
  for (int number = 1; number <= profile.VolumeCount; ++number) {
    paths.push_back((folder / VolumeName(profile.FirstVolumeName, number)).string());
  }
  return paths;
}

std::string PlacementWords(const std::string& name) {
  switch (PlacementOf(name)) {
    case Placement::kHelpFolder: return "Windows Help folder (the install folder when that fails)";
    case Placement::kKeptWhenPresent: return "install folder, kept when already present";
    case Placement::kInstallFolder: break;
  }
  return "install folder";
}

std::string FileCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}
