/*
 * Writes a build's setup program and volumes out as disk folders or disk images, and reports what
 * each disk holds. LayOutDisks decides which files go where and DiskFormatFor gives the limits;
 * WriteDisks then measures every planned disk, checks it and stages it in a ScratchFolder inside
 * the output folder. Only when the last disk is staged are the earlier outputs removed and the new
 * ones renamed into place. CheckDiskOutputsFree is a separate call that WriteDisks does not make
 * itself, so it has to come first. Both go by DiskOutputNames, so what is checked is also what is
 * removed.
 */
#include "tools/pack/disks.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "tools/pack/cli.h"
#include "tools/pack/run_program.h"

namespace fs = std::filesystem;

namespace {

// Bounds the names that DiskOutputNames lists, and so how far the check for earlier disks and
// their removal reach: DISK1 to DISK4. It must keep up with the number of volumes that a plan can
// have.
constexpr int kMostDisks = 4;
constexpr std::uint32_t kCdSector = 2048;

// What a freshly formatted FAT12 floppy of each kind holds: its data area's clusters.
// What a named disk is beside its capacity (tools/pack/disk_size.h): its medium, and for a
// floppy the size that mformat formats.
struct NamedMedium {
  const char* name;
  DiskMedium medium;
  // Empty for a CD, since only WriteFloppyImage reads it.
  const char* formatSize;
};

// The names must stay in upper case: DiskFormatFor compares them with the upper-cased name of the
// size.
const NamedMedium kNamedMedia[] = {
    {"720K", DiskMedium::kFloppy, "720"},   {"1.2M", DiskMedium::kFloppy, "1200"},
    {"1.44M", DiskMedium::kFloppy, "1440"}, {"2.88M", DiskMedium::kFloppy, "2880"},
    {"CD650", DiskMedium::kCd, ""},         {"CD700", DiskMedium::kCd, ""},
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Works from the right, so an insertion never moves a position still to be visited: 1457664 gets a
// comma at 4, then at 1, and becomes 1,457,664. The index is signed because it steps below zero at
// the end.
std::string Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

std::string DiskName(int number, DiskOutput output, DiskMedium medium) {
  std::string name = "DISK" + std::to_string(number);
  if (output == DiskOutput::kImages) name += medium == DiskMedium::kCd ? ".ISO" : ".IMG";
  return name;
}

// A folder of the build's own beside the outputs, removed with what it holds when this ends.
class ScratchFolder {
 public:
  explicit ScratchFolder(const fs::path& outDir) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path candidate = outDir / (".disks-" + std::to_string(random()));
      std::error_code error;
      // create_directory returns false without an error when the folder is already there, so a
      // taken name just leads to another try, while a real error ends the loop at once.
      if (fs::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
      if (error)
        throw cli::ToolError("cannot make a folder in " + outDir.string() + ": " + error.message());
    }
    throw cli::ToolError("cannot make a folder of a name of its own in " + outDir.string());
  }
  // The error_code form keeps the destructor from throwing, which matters when it runs while a
  // ToolError is already on its way. After a successful run only the CD contents folders are left
  // to remove.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// RunProgram reports success as an empty string. The hint is added only when the program could not
// be started; whatever is not xorriso here is mformat or mcopy, both from mtools.
void Run(const std::vector<std::string>& words, const std::string& what) {
  const std::string problem = RunProgram(words);
  if (problem.empty()) return;
  std::string hint;
  if (problem.rfind("cannot start", 0) == 0) {
    hint = words[0] == "xorriso" ? ": install xorriso (scripts/install-deps.sh)"
                                 : ": install mtools (scripts/install-deps.sh)";
  }
  throw cli::ToolError("cannot write " + what + ": " + problem + hint);
}

void CopyInto(const fs::path& folder, const std::vector<std::string>& files) {
  fs::create_directory(folder);
  for (const std::string& file : files) {
    std::error_code error;
    // Without copy options an existing target is an error, so two files of the same name on one
    // disk stop the build and neither replaces the other.
    fs::copy_file(file, folder / fs::path(file).filename(), error);
    if (error) {
      throw cli::ToolError("cannot copy " + file + " into " + folder.string() + ": " +
                           error.message());
    }
  }
}

// mformat has to run first, because its -C makes the image file that each mcopy then writes into.
// The "::" is the drive that -i ties to that file.
void WriteFloppyImage(const fs::path& image, const DiskFormat& format, const std::string& label,
                      const std::vector<std::string>& files) {
#if !defined(_WIN32)
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
#endif
  const std::string what = "the floppy image " + image.filename().string();
  // A fixed serial number keeps the image the same from one build to the next.
  Run({"mformat", "-i", image.string(), "-C", "-f", format.formatSize, "-v", label, "-N",
       "00000000", "::"},
      what);
  for (const std::string& file : files) {
    Run({"mcopy", "-i", image.string(), file, "::" + fs::path(file).filename().string()}, what);
  }
}

// xorriso takes the folder whole, so contents must hold this disk's files and nothing else. -J
// adds the Joliet names and -r the Rock Ridge ones.
void WriteCdImage(const fs::path& image, const fs::path& contents, const std::string& label) {
  Run({"xorriso", "-as", "mkisofs", "-quiet", "-J", "-r", "-V", label, "-o", image.string(),
       contents.string()},
      "the CD image " + image.filename().string());
}

// Leaves path empty for WriteDisks to fill in. For a CD image, used is only a first figure, the
// files' whole sectors, and is replaced once the image exists.
DiskMade Measured(const DiskFormat& format, const DiskPlan& disk) {
  DiskMade made;
  std::vector<std::uint64_t> sizes;
  for (const std::string& file : disk.files) {
    made.files.push_back({fs::path(file).filename().string(), fs::file_size(file)});
    sizes.push_back(made.files.back().size);
  }
  made.capacity = format.capacity;
  made.used = SpaceTaken(format, sizes);
  return made;
}

std::string FileList(const DiskMade& disk) {
  std::string list;
  for (const DiskFile& file : disk.files) {
    list += (list.empty() ? "" : ", ") + file.name + " " + Grouped(file.size);
  }
  return list;
}

void CheckFits(const DiskMade& disk, const std::string& name, const DiskFormat& format) {
  if (disk.Fits()) return;
  throw cli::ToolError(name + " would take " + Grouped(disk.used) + " bytes (" + FileList(disk) +
                       "), more than the " + Grouped(disk.capacity) + " that a " + format.name +
                       " disk holds: give a VolumeSize that leaves room for them");
}

// Both paths lie under the output folder, so this is a plain rename, with no copying of the data.
void PutInPlace(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) throw cli::ToolError("cannot put " + to.string() + " in place: " + error.message());
}

}  // namespace

DiskFormat DiskFormatFor(const DiskSize& size) {
  for (const NamedMedium& named : kNamedMedia) {
    if (Upper(size.name) != named.name) continue;
    // A CD's image is checked whole: the files' room and the image's own structures.
    const std::uint64_t capacity = named.medium == DiskMedium::kCd
                                       ? size.capacity + kCdOverheadSectors * size.unit
                                       : size.capacity;
    return {size.name, named.medium, capacity, static_cast<std::uint32_t>(size.unit),
            named.formatSize};
  }
  // A cluster of 1 means no rounding. An empty DiskSize ends here too, with the capacity of 0 that
  // Fits() lets pass.
  return {size.name, DiskMedium::kPlain, size.capacity, 1, ""};
}

DiskOutput ParseDiskOutput(const std::string& value) {
  if (value == "folders") return DiskOutput::kFolders;
  if (value == "images") return DiskOutput::kImages;
  throw cli::ToolError(
      "Disks must be folders (DISK1/ ... DISKn/) or images (a floppy or CD "
      "image a disk), not " +
      value);
}

std::uint64_t SpaceTaken(const DiskFormat& format, const std::vector<std::uint64_t>& fileSizes) {
  std::uint64_t taken = 0;
  // Rounds each file up by itself before adding: with clusters of 512 bytes, files of 1 and 513
  // bytes take 1 + 2 = 3 clusters, or 1,536 bytes. An empty file takes none. The cluster must not
  // be 0.
  for (std::uint64_t size : fileSizes) taken += (size + format.cluster - 1) / format.cluster;
  return taken * format.cluster;
}

// Other characters are dropped without leaving a gap, and a run of blanks counts as one: "Foo  Bar
// 2.0" gives "FOO BAR 20" for a floppy and "FOO_BAR_20" for a CD.
std::string VolumeLabel(const std::string& productName, DiskMedium medium) {
  const bool cd = medium == DiskMedium::kCd;
  const std::size_t most = cd ? 32 : 11;
  std::string label;
  for (char c : productName) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u)) {
      label += static_cast<char>(std::toupper(u));
    } else if (c == ' ' && !label.empty() && label.back() != ' ' && label.back() != '_') {
      label += cd ? '_' : ' ';
    }
    // The cut can fall right after a blank, which is why trailing blanks are trimmed only after
    // the loop.
    if (label.size() == most) break;
  }
  while (!label.empty() && (label.back() == ' ' || label.back() == '_')) label.pop_back();
  return label.empty() ? "SETUP" : label;
}

// The setup program travels with the first volume, so an empty list of volumes gives no disks at
// all.
std::vector<DiskPlan> LayOutDisks(const std::string& setupPath,
                                  const std::vector<std::string>& volumePaths) {
  std::vector<DiskPlan> disks;
  for (std::size_t i = 0; i < volumePaths.size(); ++i) {
    DiskPlan disk{static_cast<int>(i + 1), {}};
    if (i == 0) disk.files.push_back(setupPath);
    disk.files.push_back(volumePaths[i]);
    disks.push_back(disk);
  }
  return disks;
}

std::vector<std::string> DiskOutputNames(const std::string& outDir) {
  std::vector<std::string> names;
  for (int number = 1; number <= kMostDisks; ++number) {
    for (DiskOutput output : {DiskOutput::kFolders, DiskOutput::kImages}) {
      for (DiskMedium medium : {DiskMedium::kFloppy, DiskMedium::kCd}) {
        const std::string name = (fs::path(outDir) / DiskName(number, output, medium)).string();
        // A folder's name does not depend on the medium, so DISK1 comes up twice in a row and the
        // second is skipped. Each number gives three names: DISK1, DISK1.IMG, DISK1.ISO.
        if (names.empty() || names.back() != name) names.push_back(name);
      }
    }
  }
  return names;
}

void CheckDiskOutputsFree(const std::string& outDir, bool force) {
  std::string taken;
  for (const std::string& name : DiskOutputNames(outDir)) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone is found as well.
    const fs::file_status status = fs::symlink_status(name, error);
    if (fs::is_symlink(status)) {
      throw cli::ToolError(name +
                           " is a link: the disks are not written through links; "
                           "remove it");
    }
    if (fs::exists(status)) taken += (taken.empty() ? "" : ", ") + name;
  }
  if (!taken.empty() && !force) {
    throw cli::ToolError("the disks of an earlier build are there: " + taken +
                         "; give --force to replace them");
  }
}

std::vector<DiskMade> WriteDisks(DiskOutput output, const DiskFormat& format,
                                 const std::string& productName, const std::string& outDir,
                                 const std::vector<DiskPlan>& plan) {
  if (output == DiskOutput::kImages && format.medium == DiskMedium::kPlain) {
    throw cli::ToolError(
        "Disks = images needs a floppy's or a CD's VolumeSize (720K, 1.2M, "
        "1.44M, 2.88M, CD650, CD700), not " +
        format.name);
  }
  // Made before any disk is staged, so that an exception from a later step removes everything
  // staged so far.
  ScratchFolder scratch(outDir);
  std::vector<DiskMade> made;
  const std::string label = VolumeLabel(productName, format.medium);
  for (const DiskPlan& disk : plan) {
    const std::string name = DiskName(disk.number, output, format.medium);
    made.push_back(Measured(format, disk));
    made.back().path = (fs::path(outDir) / name).string();
    // For a plain size the figures are only handed back to the caller; going over it does not stop
    // the build.
    if (format.medium != DiskMedium::kPlain) CheckFits(made.back(), name, format);
    const fs::path staged = scratch.Path() / name;
    if (output == DiskOutput::kFolders) {
      CopyInto(staged, disk.files);
    } else if (format.medium == DiskMedium::kFloppy) {
      WriteFloppyImage(staged, format, label, disk.files);
    } else {
      const fs::path contents = scratch.Path() / ("contents" + std::to_string(disk.number));
      CopyInto(contents, disk.files);
      WriteCdImage(staged, contents, label);
      // The image's real size counts the ISO structures and padding that the sum of the files left
      // out, so the fit is checked a second time.
      made.back().used = fs::file_size(staged);
      CheckFits(made.back(), name, format);
    }
  }
  // Removes folders and images alike, so a change from one to the other leaves no stale disks. It
  // must come after staging, so that a disk that does not fit costs nothing of the earlier build,
  // and before the renames, which cannot replace a filled folder.
  for (const std::string& old : DiskOutputNames(outDir)) {
    std::error_code error;
    fs::remove_all(old, error);
    if (error) throw cli::ToolError("cannot remove " + old + ": " + error.message());
  }
  for (const DiskMade& disk : made) {
    PutInPlace(scratch.Path() / fs::path(disk.path).filename(), disk.path);
  }
  return made;
}
