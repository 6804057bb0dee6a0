/*
 * Turns the result of packing into what is delivered: a signed setup program and its disks, where
 * the project asks for them. FinishMedia works on the paths and the profile in PackResult and
 * gathers what it did in a MediaResult, which PrintMedia then reports. Signing comes before the
 * disk layout, so the disks are laid out from the signed program.
 */
#include "tools/pack/build_media.h"

#include <filesystem>

#include "tools/pack/packed_setup.h"

namespace fs = std::filesystem;

namespace {

void CheckSignedTrailer(const std::string& path, const InstallProfileRecord& profile) {
  // Reads the setup program back from the disk, because the signing has changed the file since it
  // was packed.
  const PackedSetup setup = ReadPackedSetup(path);
  if (!setup.signature) {
    throw cli::ToolError("the signed " + path + " names no certificate table at its end");
  }
  const std::string problem = TrailerProblem(setup, profile);
  if (!problem.empty()) {
    throw cli::ToolError("the trailer of the signed " + path + " no longer reads: " + problem +
                         ": the Sign command must only add the signature");
  }
}

std::string Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an inserted comma never shifts a place still to come: 1234567 gets
  // one at 4, then at 1, and gives 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

}  // namespace

void CheckMediaOutputs(const Project& project, bool force) {
  if (project.disks != DiskOutput::kNone) CheckDiskOutputsFree(project.outDir, force);
}

MediaResult FinishMedia(const Project& project, const PackResult& packed) {
  MediaResult media;
  const std::string& setupPath = packed.outputPaths.back();
  if (project.sign) {
    SignFile(*project.sign, setupPath);
    CheckSignedTrailer(setupPath, packed.profile);
    media.signedSetup = true;
  }
  if (project.disks == DiskOutput::kNone) return media;
  media.format = DiskFormatFor(project.volumeSize.value_or(DiskSize{}));
  // The setup program is the last output path and the volumes are those before it, so outputPaths
  // must not be empty.
  const std::vector<std::string> volumes(packed.outputPaths.begin(), packed.outputPaths.end() - 1);
  media.disks = WriteDisks(project.disks, media.format, packed.profile.ProductName, project.outDir,
                           LayOutDisks(setupPath, volumes));
  return media;
}

void PrintMedia(const MediaResult& media, std::ostream& out) {
  if (media.disks.empty()) return;
  // A capacity of 0 stands for an unknown disk size; free space is then left out.
  const bool sized = media.format.capacity > 0;
  out << media.disks.size() << (media.disks.size() == 1 ? " disk" : " disks");
  if (sized) {
    out << " of " << media.format.name << ", " << Grouped(media.format.capacity) << " bytes each";
  } else {
    out << " (no VolumeSize: their size is not known)";
  }
  out << ":\n";
  for (const DiskMade& disk : media.disks) {
    out << "  " << disk.path << ":";
    for (const DiskFile& file : disk.files) out << " " << file.name << " " << Grouped(file.size);
    if (!sized) {
      out << '\n';
    } else if (disk.Fits()) {
      out << "; " << Grouped(disk.Free()) << " bytes free\n";
    } else {
      out << "; " << Grouped(disk.used - disk.capacity) << " bytes more than the disk holds\n";
    }
  }
}
