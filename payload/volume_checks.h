// The volumes checked against the setup program's record of them: the integrity block in
// front of the trailer's records (formats/trailer_format.h). ReadManifest reads the block into
// SetupState.VolumeChecks; the joining page checks each volume as it copies it, so a damaged,
// short or wrong volume ends the run before anything is decoded. Without a block
// (VolumeChecks empty) nothing is checked and every call here does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file_layer.h"
#include "core/setup_state.h"
#include "formats/crc32.h"

// The I/O error code with which a volume that differs from the record ends the run: the
// program's own code, next to the file layer's 100, 101 and 103. Its message names the disk:
// "Disk 2 is damaged or is not the right disk: its contents do not match the setup program's
// record of it."
constexpr int kVolumeMismatchCode = 104;

// Reads the integrity block that ends where the records start (recordsStart, a position in
// the open setup file) and gives its volumes; none when the bytes there carry no block's
// marker. Raises EInOutError 13 (kInvalidManifestCode) when the block is damaged, and the
// file layer's errors.
std::vector<VolumeCheck> ReadVolumeChecks(File& file, std::int32_t recordsStart);

// One volume as the joining page copies it, block by block.
class VolumeCopyCheck {
 public:
  // Volume number (1 to 4) checked against SetupState.VolumeChecks.
  explicit VolumeCopyCheck(int number);

  // Takes the next block; raises EInOutError kVolumeMismatchCode as soon as the volume has
  // grown beyond its recorded size.
  void Add(const void* bytes, std::uint32_t count);
  // At the volume's end: raises EInOutError kVolumeMismatchCode unless its size and CRC-32
  // are the recorded ones, or when the record has no volume of this number.
  void Finish() const;

 private:
  int number_;
  const VolumeCheck* expected_;  // null when there is no record, or none for this number
  bool checked_;
  std::uint32_t size_ = 0;
  Crc32 crc_;
};

// After the last volume was copied (copied volumes in all): raises EInOutError
// kVolumeMismatchCode when the record lists more volumes, whose bytes the archive then lacks.
void CheckNoVolumeLeft(int copied);
