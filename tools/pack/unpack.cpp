#include "tools/pack/unpack.h"

#include <filesystem>
#include <vector>

#include "formats/placement.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pending_outputs.h"
#include "tools/pack/product_text.h"
#include "tools/pack/volume_decoding.h"

namespace fs = std::filesystem;

namespace {

PackedSetup CheckedTrailer(const std::string& setupPath, const InstallProfileRecord& profile) {
  PackedSetup setup = ReadPackedSetup(setupPath);
  std::string problem = TrailerProblem(setup, profile);
  if (!problem.empty()) {
    throw PackError(setupPath + ": the trailer is not sound: " +
                    HostText(problem, static_cast<CodePage>(profile.CodePage)));
  }
  return setup;
}

// Checks the setup's volumes against its integrity block, then decodes them into sink and
// fails unless the stream ended soundly.
CheckedSetup DecodeChecked(const PackedSetup& setup, const InstallProfileRecord& profile,
                           const ContainerSink& sink) {
  std::vector<std::string> volumes = VolumePaths(setup.path, profile);
  std::string volumesProblem = VolumesProblem(setup, volumes);
  if (!volumesProblem.empty()) throw PackError(setup.path + ": " + volumesProblem);
  DecodeReport report = DecodeVolumes(volumes, setup.tail.UnpackedSize, sink);
  std::string problem = StreamProblem(report, setup.tail.UnpackedSize);
  if (!problem.empty()) throw PackError(setup.path + ": " + problem);
  return CheckedSetup{setup.records.size(), setup.tail.UnpackedSize, report.streamSize,
                      profile.VolumeCount, setup.integrity.has_value()};
}

// The decoded container cut into the outputs' files as it streams by: each file takes its
// size in bytes, in order; bytes beyond the last file are dropped (the stream check reports
// them).
class ContainerFiles {
 public:
  ContainerFiles(PendingOutputs& outputs, std::vector<std::uint64_t> sizes)
      : outputs_(outputs), sizes_(std::move(sizes)) {}

  void Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0 && next_ < sizes_.size()) {
      if (written_ == sizes_[next_]) {
        outputs_.File(next_).Close();  // its buffer goes now, not at the commit
        ++next_;
        written_ = 0;
        continue;
      }
      std::uint64_t left = sizes_[next_] - written_;
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
      outputs_.File(next_).Write(bytes, n);
      bytes += n;
      count -= n;
      written_ += n;
    }
  }

 private:
  PendingOutputs& outputs_;
  std::vector<std::uint64_t> sizes_;
  std::size_t next_ = 0;
  std::uint64_t written_ = 0;
};

std::uint64_t MainProgramSize(const PackedSetup& setup) {
  if (setup.records.empty()) return static_cast<std::uint64_t>(setup.tail.UnpackedSize);
  return static_cast<std::uint64_t>(setup.records.front().entry.Offset);
}

// The help files' folder, which must be a folder of its own: the files are not written through
// a link that stands in its place.
void MakeHelpFolder(PendingOutputs& outputs, const fs::path& folder) {
  if (IsSymbolicLink(folder)) {
    throw PackError(folder.string() + " is a symbolic link: setup-pack does not write " +
                    "through links; remove it or choose another output folder");
  }
  outputs.MakeFolder(folder);
}

}  // namespace

CheckedSetup VerifySetup(const std::string& setupPath, const InstallProfileRecord& profile) {
  PackedSetup setup = CheckedTrailer(setupPath, profile);
  return DecodeChecked(setup, profile, [](const std::uint8_t*, std::size_t) {});
}

CheckedSetup ExtractSetup(const std::string& setupPath, const std::string& outDir,
                          const InstallProfileRecord& profile, bool replaceExisting) {
  PackedSetup setup = CheckedTrailer(setupPath, profile);
  fs::path out(outDir);
  PendingOutputs outputs(replaceExisting);
  outputs.MakeFolder(out);
  // The names are of the product's code page; the host's disk holds them in UTF-8.
  const auto codePage = static_cast<CodePage>(profile.CodePage);
  std::vector<fs::path> finals = {out / HostText(profile.MainExeName, codePage)};
  std::vector<std::uint64_t> sizes = {MainProgramSize(setup)};
  for (const trailer::Record& record : setup.records) {
    const bool help = PlacementOf(record.entry.Name, codePage) == Placement::kHelpFolder;
    if (help) MakeHelpFolder(outputs, out / kHelpFolderName);
    finals.push_back((help ? out / kHelpFolderName : out) / HostText(record.entry.Name, codePage));
    sizes.push_back(static_cast<std::uint64_t>(record.entry.Size));
  }
  outputs.Reserve(finals);
  ContainerFiles files(outputs, std::move(sizes));
  CheckedSetup checked = DecodeChecked(
      setup, profile,
      [&files](const std::uint8_t* bytes, std::size_t count) { files.Write(bytes, count); });
  outputs.Commit();
  return checked;
}
