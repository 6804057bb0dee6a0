#include "tools/pack/unpack.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "payload/placement.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pending_outputs.h"
#include "tools/pack/volume_decoding.h"

namespace fs = std::filesystem;

namespace {

PackedSetup CheckedTrailer(const std::string& setupPath, const InstallProfileRecord& profile) {
  PackedSetup setup = ReadPackedSetup(setupPath);
  std::string problem = TrailerProblem(setup, profile);
  if (!problem.empty()) throw PackError(setupPath + ": the trailer is not sound: " + problem);
  return setup;
}

// Checks the setup's volumes against its integrity block, then decodes them into sink and
// fails unless the stream ended soundly.
CheckedSetup DecodeChecked(const PackedSetup& setup, const InstallProfileRecord& profile,
                           const ContainerSink& sink) {
  std::vector<std::string> volumes = VolumePaths(setup.Path, profile);
  std::string volumesProblem = VolumesProblem(setup, volumes);
  if (!volumesProblem.empty()) throw PackError(setup.Path + ": " + volumesProblem);
  DecodeReport report = DecodeVolumes(volumes, setup.Tail.UnpackedSize, sink);
  std::string problem = StreamProblem(report, setup.Tail.UnpackedSize);
  if (!problem.empty()) throw PackError(setup.Path + ": " + problem);
  return CheckedSetup{setup.Records.size(), setup.Tail.UnpackedSize, report.StreamSize,
                      profile.VolumeCount, setup.Integrity.has_value()};
}

// The decoded container cut into files as it streams by: each file takes its size in bytes,
// in order; bytes beyond the last file are dropped (the stream check reports them).
class ContainerFiles {
 public:
  void Add(const fs::path& path, std::uint64_t size) { files_.push_back({path, size}); }

  void Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0 && next_ < files_.size()) {
      if (!out_.is_open()) OpenNext();
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
      out_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
      bytes += n;
      count -= n;
      left_ -= n;
      if (left_ == 0) CloseCurrent();
    }
  }

  // Closes the files that the bytes did not reach: the empty ones at the end.
  void Finish() {
    while (next_ < files_.size()) {
      if (!out_.is_open()) OpenNext();
      CloseCurrent();
    }
  }

 private:
  struct Part {
    fs::path path;
    std::uint64_t size;
  };

  void OpenNext() {
    out_.open(files_[next_].path, std::ios::binary | std::ios::trunc);
    if (!out_) throw PackError("cannot write " + files_[next_].path.string());
    left_ = files_[next_].size;
  }
  void CloseCurrent() {
    out_.close();
    if (!out_) throw PackError("cannot write " + files_[next_].path.string());
    ++next_;
  }

  std::vector<Part> files_;
  std::size_t next_ = 0;
  std::ofstream out_;
  std::uint64_t left_ = 0;
};

std::uint64_t MainProgramSize(const PackedSetup& setup) {
  if (setup.Records.empty()) return static_cast<std::uint64_t>(setup.Tail.UnpackedSize);
  return static_cast<std::uint64_t>(setup.Records.front().Entry.Offset);
}

}  // namespace

CheckedSetup VerifySetup(const std::string& setupPath, const InstallProfileRecord& profile) {
  PackedSetup setup = CheckedTrailer(setupPath, profile);
  return DecodeChecked(setup, profile, [](const std::uint8_t*, std::size_t) {});
}

CheckedSetup ExtractSetup(const std::string& setupPath, const std::string& outDir,
                          const InstallProfileRecord& profile) {
  PackedSetup setup = CheckedTrailer(setupPath, profile);
  fs::path out(outDir);
  fs::create_directories(out);
  PendingOutputs outputs;
  ContainerFiles files;
  files.Add(outputs.Add(out / profile.MainExeName), MainProgramSize(setup));
  for (const trailer::Record& record : setup.Records) {
    const bool help = PlacementOf(record.Entry.Name) == Placement::kHelpFolder;
    fs::path folder = help ? out / "Help" : out;
    fs::create_directories(folder);
    files.Add(outputs.Add(folder / record.Entry.Name),
              static_cast<std::uint64_t>(record.Entry.Size));
  }
  CheckedSetup checked = DecodeChecked(
      setup, profile, [&files](const std::uint8_t* bytes, std::size_t count) {
        files.Write(bytes, count);
      });
  files.Finish();
  outputs.Commit();
  return checked;
}
