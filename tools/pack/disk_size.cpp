/*
 * Reads a volume size from text and divides a compressed stream into volumes that fit disks of
 * that size. ParseVolumeSize yields a DiskSize, whose capacity and allocation unit VolumesForDisks
 * uses to find the smallest number of volumes that will do. Disk 1 is the special case throughout,
 * since it shares its space with other files.
 */
#include "tools/pack/disk_size.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "tools/pack/cli.h"
#include "tools/pack/pack.h"
#include "tools/pack/packed_setup.h"

namespace {

constexpr std::uint64_t kCdSector = 2048;

// Free clusters of a freshly formatted FAT12 disk times the cluster's bytes: the sectors
// left by the boot sector, the two FATs and the root directory.
const DiskSize kNamedDisks[] = {
    {"720K", 713 * 1024, 1024},    // 1,440 sectors, 2 a cluster
    {"1.2M", 2371 * 512, 512},     // 2,400 sectors
    {"1.44M", 2847 * 512, 512},    // 2,880 sectors
    {"2.88M", 2863 * 1024, 1024},  // 5,760 sectors, 2 a cluster
    {"CD650", (333000 - kCdOverheadSectors) * kCdSector, kCdSector},
    {"CD700", (360000 - kCdOverheadSectors) * kCdSector, kCdSector},
};

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// A count of bytes with an optional K or M and a decimal fraction before it; 0 when malformed.
std::uint64_t ParseByteSize(const std::string& text) {
  const char unit = text.empty()
                        ? '\0'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  const std::uint64_t multiple = unit == 'K' ? 1024 : unit == 'M' ? 1024 * 1024 : 1;
  const std::string number = multiple == 1 ? text : text.substr(0, text.size() - 1);
  const std::size_t point = number.find('.');
  const std::string whole = number.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  // Twelve whole digits at most keep the product within 64 bits even with M: under 10^12 times
  // 2^20, about 1.05 x 10^18. A fraction needs a unit and at least one digit, so "1.5" and "1.K"
  // are malformed.
  const bool wellFormed = !whole.empty() && whole.size() <= 12 &&
                          whole.find_first_not_of("0123456789") == std::string::npos &&
                          fraction.size() <= 6 &&
                          fraction.find_first_not_of("0123456789") == std::string::npos &&
                          (point == std::string::npos || (!fraction.empty() && multiple > 1));
  if (!wellFormed) return 0;
  // Part bytes are dropped: "1.5K" gives 1536, while "0.0001K" comes to 0 and so counts as
  // malformed.
  return static_cast<std::uint64_t>(std::floor(
      std::stod(whole + (fraction.empty() ? "" : "." + fraction)) * static_cast<double>(multiple)));
}

// The most that volume 1 may hold beside disk1Bytes in one file: 0 when nothing fits.
std::uint64_t Volume1Room(const DiskSize& disk, std::uint64_t disk1Bytes) {
  const std::uint64_t taken = disk.Taken(disk1Bytes);
  // The comparison comes first because the unsigned subtraction would wrap round when the files
  // take more than the disk.
  return taken >= disk.capacity ? 0 : disk.capacity - taken;
}

// Keeps the ordinary division when its first volume fits disk 1. Otherwise volume 1 fills its room
// exactly and the other volumes share what remains: with 1000 bytes, 3 volumes and room for 300,
// the last two divide 700.
std::vector<std::uint64_t> BalancedSizes(std::uint64_t streamSize, int count,
                                         std::uint64_t volume1Room) {
  std::vector<std::uint64_t> sizes = VolumeSizesFor(streamSize, count);
  if (sizes[0] <= volume1Room) return sizes;
  std::vector<std::uint64_t> rest = VolumeSizesFor(streamSize - volume1Room, count - 1);
  rest.insert(rest.begin(), volume1Room);
  return rest;
}

}  // namespace

DiskSize::DiskSize(std::uint64_t bytes) : name(std::to_string(bytes)), capacity(bytes) {}

DiskSize::DiskSize(std::string name, std::uint64_t capacity, std::uint64_t unit)
    : name(std::move(name)), capacity(capacity), unit(unit) {}

std::uint64_t DiskSize::Taken(std::uint64_t bytes) const {
  // Rounds up to whole units, as files occupy them: with a unit of 1024, 1025 bytes take 2048 and
  // 0 bytes take none. The unit must not be 0.
  return (bytes + unit - 1) / unit * unit;
}

std::string DiskSize::Description() const {
  // A size given as a plain number is not repeated in brackets, while "600M" reads "600M
  // (629145600 bytes for files)".
  if (unit == 1 && name == std::to_string(capacity)) return name + " bytes";
  return name + " (" + std::to_string(capacity) + " bytes for files)";
}

DiskSize ParseVolumeSize(const std::string& text, const std::string& what) {
  // Disk names go before numbers, because some also parse as byte counts: "720K" would give
  // 737280, more than the 730112 bytes that such a disk has for files.
  for (const DiskSize& disk : kNamedDisks)
    if (SameLetters(text, disk.name)) return disk;
  const std::uint64_t bytes = ParseByteSize(text);
  if (bytes == 0) {
    throw cli::ToolError(what + " '" + text +
                         "' is not a volume size: give a number of bytes above 0, one with K or "
                         "M (600M), a floppy disk's size (720K, 1.2M, 1.44M, 2.88M) or a CD's "
                         "(CD650, CD700)");
  }
  return DiskSize(text, bytes, 1);
}

std::vector<std::uint64_t> VolumesForDisks(
    std::uint64_t streamSize, const DiskSize& disk, int maxVolumes,
    const std::function<std::uint64_t(int count)>& disk1Files) {
  // Only whole units count. The capacity must be at least one unit, since the count of needed
  // volumes divides by this.
  const std::uint64_t perDisk = disk.capacity / disk.unit * disk.unit;
  // The count of volumes is passed to disk1Files, so the room on disk 1 is worked out anew for
  // each try. With disks of 1000 bytes, 400 taken on disk 1 and a stream of 1500, one volume has
  // room for 600 and fails; two have 1600 and pass.
  for (int count = 1; count <= maxVolumes; ++count) {
    const std::uint64_t room = Volume1Room(disk, disk1Files(count));
    const std::uint64_t others = perDisk * static_cast<std::uint64_t>(count - 1);
    // With several volumes the stream must have at least one byte for each; a single volume may be
    // empty.
    const bool fits = room > 0 && room + others >= streamSize &&
                      (count == 1 || streamSize >= static_cast<std::uint64_t>(count));
    if (fits) return BalancedSizes(streamSize, count, room);
  }
  const std::uint64_t setupBytes = disk1Files(maxVolumes);
  const std::uint64_t room = Volume1Room(disk, setupBytes);
  // Volume 1 plus the remainder divided by a disk's space, rounded up: 5000 bytes with room for
  // 600 and disks of 1000 need 1 + 5 volumes. The min keeps the subtraction from going below zero.
  const std::uint64_t needed =
      1 + (streamSize - std::min(streamSize, room) + perDisk - 1) / perDisk;
  // Here the stream would fit the allowed number of volumes, so the files on disk 1 are the
  // obstacle and get their own message.
  if (room == 0 && needed <= static_cast<std::uint64_t>(maxVolumes)) {
    throw PackError("the setup copy (" + std::to_string(disk1Files(1)) +
                    " bytes on disk 1, with any room kept for a signature) leaves no room for "
                    "volume 1 on a disk of " +
                    disk.Description() + ": give a larger volume size");
  }
  const std::uint64_t most = static_cast<std::uint64_t>(maxVolumes);
  // The suggested size spreads the stream and disk 1's files over the most volumes allowed,
  // rounded up: 5001 and 400 bytes over 3 give 1801.
  throw PackError(
      "the stream of " + std::to_string(streamSize) + " bytes needs " + std::to_string(needed) +
      " volumes of at most " + disk.Description() + ", but the setup program reads at most " +
      std::to_string(most) + ": give a volume size of at least " +
      std::to_string((streamSize + setupBytes + most - 1) / most) +
      " bytes (disk 1 holds the setup program's " + std::to_string(setupBytes) + " bytes as well)");
}
