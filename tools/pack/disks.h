// The disks that a build lays its outputs on ([Output] Disks): which files go on which disk,
// what a disk holds, and the disks written as folders or as images.
//
// Disk 1 holds the setup program and volume 1; disk N holds volume N. A disk's size comes
// from the project's VolumeSize (tools/pack/disk_size.h): a floppy's name (720K, 1.2M, 1.44M,
// 2.88M) is what a freshly formatted FAT12 disk of that kind holds, each file rounded up to
// its clusters; a CD's name (CD650, CD700) is an image of 333,000 or 360,000 sectors of 2,048
// bytes; a plain byte count is what it says.
//
// Folders: DISK1/ to DISKn/ in the output folder, each with its disk's files. Images: for a
// floppy one FAT12 image a disk, DISK1.IMG to DISKn.IMG (mtools: mformat, mcopy), labelled
// from the product; for a CD one ISO 9660 image a disk with Joliet names, DISK1.ISO
// (xorriso). Images need a floppy's or a CD's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/disk_size.h"

enum class DiskOutput { kNone, kFolders, kImages };

enum class DiskMedium { kPlain, kFloppy, kCd };

struct DiskFormat {
  std::string name;  // as the project names it: "1.44M", "CD650", or the byte count
  DiskMedium medium = DiskMedium::kPlain;
  std::uint64_t capacity = 0;  // the bytes of files a fresh disk holds
  std::uint32_t cluster = 1;   // every file takes a whole number of these
  std::string formatSize;      // mformat's -f value for a floppy
};

// The disk that a VolumeSize names (see above), as ParseVolumeSize read it; without one
// (DiskSize{}) a plain disk of no known capacity, on which everything fits.
DiskFormat DiskFormatFor(const DiskSize& size);

// "folders" or "images". Throws cli::ToolError naming both for anything else.
DiskOutput ParseDiskOutput(const std::string& value);

// The bytes that files of these sizes take on a disk of format.
std::uint64_t SpaceTaken(const DiskFormat& format, const std::vector<std::uint64_t>& fileSizes);

// The volume label of a product: for a floppy, its name's letters and digits in upper case,
// blanks kept between words, at most 11 characters; for a CD the same with '_' for blanks, at
// most 32. "SETUP" when nothing is left.
std::string VolumeLabel(const std::string& productName, DiskMedium medium);

struct DiskPlan {
  int number = 1;
  std::vector<std::string> files;  // the paths of the files it holds, the setup program first
};

// Which files go on which disk (see above).
std::vector<DiskPlan> LayOutDisks(const std::string& setupPath,
                                  const std::vector<std::string>& volumePaths);

struct DiskFile {
  std::string name;
  std::uint64_t size = 0;
};

struct DiskMade {
  std::string path;  // the folder or the image
  std::vector<DiskFile> files;
  std::uint64_t capacity = 0;  // 0: not known (a project without VolumeSize)
  std::uint64_t used = 0;      // the files' space, or the CD image's size
  std::uint64_t Free() const { return used > capacity ? 0 : capacity - used; }
  bool Fits() const { return capacity == 0 || used <= capacity; }
};

// The names of the disks' outputs in outDir for up to 4 disks, whichever of them the build
// makes: every DISKn folder and image.
std::vector<std::string> DiskOutputNames(const std::string& outDir);

// Throws cli::ToolError naming them when any of DiskOutputNames exists and !force, and for a
// link at one of those names in any case; checked before the build writes anything.
void CheckDiskOutputsFree(const std::string& outDir, bool force);

// Writes the disks in outDir: first in a scratch folder there, then each put in its place, the
// ones of an earlier build (DiskOutputNames) removed. Throws cli::ToolError when a file does
// not fit its disk, when mtools or xorriso cannot be run or fail, and for every write that
// fails; nothing of the disks is left then.
std::vector<DiskMade> WriteDisks(DiskOutput output, const DiskFormat& format,
                                 const std::string& productName, const std::string& outDir,
                                 const std::vector<DiskPlan>& plan);
