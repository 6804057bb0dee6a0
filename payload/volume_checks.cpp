#include "payload/volume_checks.h"

#include <string>

#include "core/errors.h"
#include "formats/trailer_format.h"
#include "payload/manifest.h"

namespace {

[[noreturn]] void RefuseBlock(const std::string& problem, const void* address) {
  throw EInOutError(kInvalidManifestCode,
                    "Invalid data in the setup program's record of its disks: " + problem, address);
}

[[noreturn]] void RaiseMismatch(int number, const void* address) {
  throw EInOutError(kVolumeMismatchCode,
                    "Disk " + std::to_string(number) +
                        " is damaged or is not the right disk: its contents do not match the "
                        "setup program's record of it.",
                    address);
}

std::string DiskCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " disk" : " disks");
}

}  // namespace

[[gnu::noinline]] std::vector<VolumeCheck> ReadVolumeChecks(File& file, std::int32_t recordsStart) {
  const void* caller = SETUP_CALLER_ADDRESS();
  // Without room for a footer there can be no block, and the seek below would go negative.
  if (recordsStart < static_cast<std::int32_t>(trailer::kIntegrityFooterSize)) return {};
  std::uint8_t footer[trailer::kIntegrityFooterSize];
  file.Seek(recordsStart - static_cast<std::int32_t>(trailer::kIntegrityFooterSize));
  file.ReadExact(footer, trailer::kIntegrityFooterSize);
  const std::optional<std::uint32_t> length = trailer::IntegrityBlockLength(footer);
  if (!length) return {};
  std::string problem = trailer::IntegrityLengthProblem(*length, recordsStart);
  if (!problem.empty()) RefuseBlock(problem, caller);

  std::vector<std::uint8_t> bytes(*length);
  file.Seek(recordsStart - static_cast<std::int32_t>(*length));
  file.ReadExact(bytes.data(), *length);
  trailer::IntegrityBlock block;
  problem = trailer::DecodeIntegrityBlock(bytes.data(), bytes.size(), block);
  if (!problem.empty()) RefuseBlock(problem, caller);
  return block.volumes;
}

// Numbers count from 1, so volume 2 uses entry 1. With two entries, volume 3 gets a null expected_
// while checked_ stays true, and its first Add raises the mismatch.
VolumeCopyCheck::VolumeCopyCheck(int number)
    : number_(number),
      expected_(static_cast<std::size_t>(number) <= SetupState.VolumeChecks.size()
                    ? &SetupState.VolumeChecks[static_cast<std::size_t>(number) - 1]
                    : nullptr),
      checked_(!SetupState.VolumeChecks.empty()) {}

[[gnu::noinline]] void VolumeCopyCheck::Add(const void* bytes, std::uint32_t count) {
  if (!checked_) return;
  size_ += count;
  if (!expected_ || size_ > expected_->Size) RaiseMismatch(number_, SETUP_CALLER_ADDRESS());
  crc_.Add(bytes, count);
}

[[gnu::noinline]] void VolumeCopyCheck::Finish() const {
  if (!checked_) return;
  // A volume that is too short shows only here, since Add stops just the ones that grow too long.
  if (!expected_ || size_ != expected_->Size || crc_.Value() != expected_->Crc) {
    RaiseMismatch(number_, SETUP_CALLER_ADDRESS());
  }
}

[[gnu::noinline]] void CheckNoVolumeLeft(int copied) {
  const std::size_t recorded = SetupState.VolumeChecks.size();
  // Having copied more volumes than a non-empty record lists is no case for this function:
  // VolumeCopyCheck refuses a volume without an entry.
  if (recorded <= static_cast<std::size_t>(copied)) return;
  throw EInOutError(kVolumeMismatchCode,
                    "The setup program reads " + DiskCount(static_cast<std::size_t>(copied)) +
                        ", but its record lists " + DiskCount(recorded) +
                        ": it was packed for another number of disks.",
                    SETUP_CALLER_ADDRESS());
}
