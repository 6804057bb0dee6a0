// The disk that the volumes are made for, and how a build lays its files out on such disks.
//
// A floppy disk's size (720K, 1.2M, 1.44M, 2.88M) means what a freshly formatted FAT12 disk
// of that kind holds: its free clusters, each file taking whole clusters. A CD's (CD650,
// CD700) means the files of an ISO 9660 image that fits 333,000 or 360,000 sectors of 2,048
// bytes, each file taking whole sectors, with room kept for the image's own structures. A
// plain count of bytes means that many bytes, taken as they are.
//
// Disk 1 holds the setup program beside volume 1 (and room for its signature when the
// product is signed); every other disk holds one volume.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DiskSize {
  DiskSize() = default;
  // A plain count of bytes, taken as they are.
  DiskSize(std::uint64_t bytes);  // NOLINT(google-explicit-constructor): a count is a disk
  DiskSize(std::string name, std::uint64_t capacity, std::uint64_t unit);

  std::string name;            // as the packager names it: "1.44M", "CD650", "1400000"
  std::uint64_t capacity = 0;  // the bytes that files may take on the disk, in whole units
  std::uint64_t unit = 1;      // the cluster or sector that every file is rounded up to

  // The room a file of `bytes` takes on the disk.
  std::uint64_t Taken(std::uint64_t bytes) const;
  // How the packager names it in messages, with its capacity when that differs.
  std::string Description() const;
};

// ISO 9660 structures that an image of a few files takes beside them, with the padding that
// the mastering tools add: the system area, the volume descriptors (Joliet's too), the path
// tables and the root directories, counted generously.
constexpr std::uint64_t kCdOverheadSectors = 1024;

// The size of one volume's disk: a count of bytes; a number (with a decimal fraction or not)
// and K (1,024 bytes) or M (1,048,576 bytes), as "1400000" or "600M"; a floppy disk's name
// (720K, 1.2M, 1.44M, 2.88M) or a CD's (CD650, CD700). Letter case is not counted. Throws
// ToolError naming `what` for anything else.
DiskSize ParseVolumeSize(const std::string& text, const std::string& what);

// The sizes of the fewest volumes (at most maxVolumes) of a stream of streamSize bytes that
// fit the disks, disk 1 holding besides its volume disk1Files(count) bytes in one file (the
// setup copy, whose size grows with the count of volumes it lists, and its signature's
// room). The volumes are as equal as the disks allow: equal parts (VolumeSizesFor) unless
// volume 1 would not fit beside the setup program, and then volume 1 fills its disk and the
// others share the rest equally. Throws PackError when no count fits, saying what would.
std::vector<std::uint64_t> VolumesForDisks(
    std::uint64_t streamSize, const DiskSize& disk, int maxVolumes,
    const std::function<std::uint64_t(int count)>& disk1Files);
