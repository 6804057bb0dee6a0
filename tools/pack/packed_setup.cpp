/*
 * Takes a packed setup program apart from its end towards its start, then judges what it found.
 * The layout is image, padding, integrity block, records, tail and perhaps a certificate table,
 * and each part's position follows from the one behind it, so ReadPackedSetup must fill the fields
 * of PackedSetup in that order. TrailerProblem and VolumesProblem work on the filled structure and
 * return the first rule broken as text, or an empty string. Input that cannot be read ends in a
 * PackError instead. The remaining functions derive the volumes' names and paths and word the
 * listings.
 */
#include "tools/pack/packed_setup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/paths.h"
#include "formats/crc32.h"
#include "formats/manifest_rules.h"
#include "formats/placement.h"
#include "pe/image.h"
#include "tools/pack/product_text.h"
#include "tools/pack/stream_files.h"

namespace fs = std::filesystem;

namespace {

using FileBytes = std::vector<std::uint8_t>;

// Copies n bytes from position. The room left is computed only after position is known to lie
// within the file, so neither test can wrap: with 100 bytes, position 90 and n 20, 20 exceeds the
// 10 left and the call throws.
FileBytes ReadTail(const FileBytes& file, std::uint64_t position, std::size_t n) {
  if (position > file.size() || n > file.size() - position) {
    throw PackError("cannot read the trailer");
  }
  const auto start = file.begin() + static_cast<std::ptrdiff_t>(position);
  return FileBytes(start, start + static_cast<std::ptrdiff_t>(n));
}

// Beyond what the setup program needs, setup-pack writes the files back to back from the
// main program's end to UnpackedSize; a trailer without gaps says that it was not altered.
std::string GapProblem(const PackedSetup& setup) {
  // -1 means that no record has been seen. The first record's Offset is taken as it stands, since
  // the records do not say where the main program ends; each later one must start where its
  // predecessor stopped. A file at 1000 of 200 bytes requires the next at 1200.
  std::int64_t end = -1;
  for (std::size_t i = 0; i < setup.records.size(); ++i) {
    const ManifestEntry& entry = setup.records[i].entry;
    if (end >= 0 && entry.Offset != end) {
      return "record " + std::to_string(i + 1) + " of " + std::to_string(setup.records.size()) +
             ": \"" + entry.Name + "\" starts at " + std::to_string(entry.Offset) +
             " instead of at the end of the file before it, " + std::to_string(end);
    }
    // Widened before the addition, so that a large offset and size cannot overflow a 32-bit sum.
    end = std::int64_t{entry.Offset} + entry.Size;
  }
  // Without records end is still -1, and the unpacked size is not compared with anything here.
  if (end >= 0 && end != setup.tail.UnpackedSize) {
    return "the unpacked size " + std::to_string(setup.tail.UnpackedSize) +
           " is not the end of the last file, " + std::to_string(end);
  }
  return "";
}

// The integrity block in front of the records at recordsStart, when its marker is there.
void ReadIntegrity(const FileBytes& in, std::uint64_t recordsStart, PackedSetup& setup) {
  // Too little room for a footer counts as having no block, not as damage.
  if (recordsStart < trailer::kIntegrityFooterSize) return;
  // The footer touches the records and is the one part of the block whose place is known
  // beforehand; it yields the length that leads to the block's start.
  std::vector<std::uint8_t> footer =
      ReadTail(in, recordsStart - trailer::kIntegrityFooterSize, trailer::kIntegrityFooterSize);
  std::optional<std::uint32_t> length = trailer::IntegrityBlockLength(footer.data());
  if (!length) return;
  // The length comes from the file, so it is checked before it is used: one larger than
  // recordsStart would wrap the unsigned subtraction below.
  setup.integrityProblem =
      trailer::IntegrityLengthProblem(*length, static_cast<std::int64_t>(recordsStart));
  if (!setup.integrityProblem.empty()) return;
  // Set before the block is decoded, so a block with damaged contents still counts in the padding
  // and length sums.
  setup.integritySize = *length;
  std::vector<std::uint8_t> bytes = ReadTail(in, recordsStart - *length, *length);
  trailer::IntegrityBlock block;
  setup.integrityProblem = trailer::DecodeIntegrityBlock(bytes.data(), bytes.size(), block);
  if (setup.integrityProblem.empty()) setup.integrity = std::move(block);
}

// The certificate table that ends the file, read from the headers at its start.
}  // namespace

std::optional<trailer::CertificateTable> SignatureOf(const std::vector<std::uint8_t>& in) {
  const std::uint64_t fileSize = in.size();
  // Capped at the file's size, because ReadTail throws when asked for more than there is.
  const std::size_t length =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, trailer::kHeaderProbeSize));
  std::vector<std::uint8_t> head = ReadTail(in, 0, length);
  const std::uint64_t end = trailer::TrailerEnd(head.data(), head.size(), fileSize);
  // An end equal to the file's size means that no certificate table follows; otherwise the table
  // is taken to reach from there to the last byte.
  if (end == fileSize) return std::nullopt;
  return trailer::CertificateTable{end, fileSize - end};
}

namespace {

// The zero bytes, fewer than 8, between the image and what stands behind it (the integrity
// block or the records).
std::uint64_t PaddingOf(const FileBytes& in, const PackedSetup& setup, std::uint64_t behind) {
  // The comparison comes before the subtraction to keep it from wrapping. With the image ending at
  // 1000, 300 bytes behind and the trailer's end at 1304, the gap is 4.
  if (!setup.imageEnd || setup.trailerEnd < *setup.imageEnd + behind) return 0;
  const std::uint64_t gap = setup.trailerEnd - *setup.imageEnd - behind;
  // A gap of 8 or more, or one holding a byte other than zero, is reported as no padding;
  // TrailerProblem then sees those bytes as a surplus.
  if (gap == 0 || gap >= 8) return 0;
  for (std::uint8_t byte : ReadTail(in, *setup.imageEnd, static_cast<std::size_t>(gap)))
    if (byte != 0) return 0;
  return gap;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

PackedSetup ReadPackedSetup(const std::string& path) {
  const FileBytes in = cli::ReadWholeFile(path, cli::kPackedSetupInput);
  PackedSetup setup;
  setup.path = path;
  setup.fileSize = in.size();
  setup.signature = SignatureOf(in);
  setup.trailerEnd = setup.signature ? setup.signature->position : setup.fileSize;
  // Also protects the subtraction below, which is unsigned.
  if (setup.trailerEnd < trailer::kTailSize) {
    throw PackError(path + " is too short to carry a trailer");
  }
  std::vector<std::uint8_t> tail =
      ReadTail(in, setup.trailerEnd - trailer::kTailSize, trailer::kTailSize);
  setup.tail = trailer::DecodeTail(tail.data());
  // The tail's last bytes decode to some count in any file that is long enough, so a count whose
  // records do not fit is the first sign that this is no packed setup program.
  std::int64_t start =
      trailer::RecordsStart(static_cast<std::int64_t>(setup.trailerEnd), setup.tail.count);
  if (start < 0) {
    throw PackError(path + " is too short for the " + std::to_string(setup.tail.count) +
                    " records its trailer announces: not a packed setup program");
  }
  std::vector<std::uint8_t> records =
      ReadTail(in, static_cast<std::uint64_t>(start), trailer::kRecordSize * setup.tail.count);
  for (std::size_t i = 0; i < setup.tail.count; ++i) {
    setup.records.push_back(trailer::DecodeRecord(&records[i * trailer::kRecordSize]));
  }
  // Sets integritySize, and the loop above has filled the records that TrailerSize counts;
  // PaddingOf needs both, so it comes last.
  ReadIntegrity(in, static_cast<std::uint64_t>(start), setup);
  setup.imageEnd = pe::ImageEnd(in, !setup.signature);
  setup.padding = PaddingOf(in, setup, setup.integritySize + setup.TrailerSize());
  return setup;
}

std::string TrailerProblem(const PackedSetup& setup, const InstallProfileRecord& profile) {
  // Checked first because a block with an unusable length leaves integritySize at 0, which would
  // make the length comparison below blame the wrong thing.
  if (!setup.integrityProblem.empty()) {
    return "the integrity block is damaged: " + setup.integrityProblem;
  }
  const std::uint64_t behindImage = setup.padding + setup.integritySize + setup.TrailerSize();
  // Must precede the next test, whose unsigned difference would wrap if the trailer ended inside
  // the image. A file that is no PE image skips both.
  if (setup.imageEnd && setup.trailerEnd < *setup.imageEnd) {
    return "the certificate table at " + std::to_string(setup.trailerEnd) +
           " lies inside the program's image, which ends at " + std::to_string(*setup.imageEnd);
  }
  // For an image ending at 1000, a trailer end at 1310 and 300 bytes of records and tail, the
  // padding is 0 and the message says that 310 bytes follow but the trailer is 300 long.
  if (setup.imageEnd && setup.trailerEnd - *setup.imageEnd != behindImage) {
    return std::to_string(setup.trailerEnd - *setup.imageEnd) +
           " bytes follow the program's image, but the trailer is " + std::to_string(behindImage) +
           " bytes long" + (setup.integrity ? " with its integrity block" : "");
  }
  std::optional<trailer::ManifestProblem> problem = trailer::FindManifestProblem(
      setup.records, setup.tail.UnpackedSize, profile, static_cast<CodePage>(profile.CodePage));
  // Gaps are looked for only once the manifest's own rules hold.
  return problem ? problem->Text(setup.records.size()) : GapProblem(setup);
}

std::uint64_t SizeOfVolume(const std::string& path) {
  std::error_code error;
  if (!fs::exists(path, error)) {
    // A file that is simply absent sets no error, so one is supplied to give the message its
    // reason.
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    throw PackError("volume " + path + " is missing or unreadable: " + error.message());
  }
  return cli::MeasureInput(path, cli::kVolumeInput);
}

VolumeCheck MeasureVolume(const std::string& path) {
  cli::InputFile in(path, cli::kVolumeInput);
  std::vector<std::uint8_t> block(64 * 1024);
  Crc32 crc;
  while (const std::size_t got = in.Read(block.data(), block.size())) crc.Add(block.data(), got);
  return VolumeCheck{static_cast<std::uint32_t>(in.Size()), crc.Value()};
}

std::string VolumesProblem(const PackedSetup& setup, const std::vector<std::string>& paths) {
  if (!setup.integrity) return "";
  const std::vector<VolumeCheck>& recorded = setup.integrity->volumes;
  if (recorded.size() != paths.size()) {
    return "the integrity block records " + std::to_string(recorded.size()) +
           (recorded.size() == 1 ? " volume" : " volumes") + ", but the profile's VolumeCount is " +
           std::to_string(paths.size()) + ": give the profile the setup program was packed with";
  }
  const std::string wrong = ": it is damaged or is not the right volume";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::uint64_t size = SizeOfVolume(paths[i]);
    if (size != recorded[i].Size) {
      return "volume " + paths[i] + " is " + std::to_string(size) +
             " bytes long, but the integrity block records " + std::to_string(recorded[i].Size) +
             wrong;
    }
  }
  // Each size matched in the loop above, so the recorded size is also the one first measured. A
  // different size now means that the file changed between the two passes, which is thrown as a
  // failure to read rather than returned as a verdict on the volume.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const VolumeCheck measured = MeasureVolume(paths[i]);
    if (measured.Size != recorded[i].Size) {
      throw PackError("volume " + paths[i] + " changed while it was read: it measured " +
                      std::to_string(recorded[i].Size) + " bytes, then " +
                      std::to_string(measured.Size) + ": give it when it no longer changes");
    }
    const std::uint32_t crc = measured.Crc;
    if (crc != recorded[i].Crc) {
      return "volume " + paths[i] + " has the CRC-32 " + Hex(crc) +
             ", but the integrity block records " + Hex(recorded[i].Crc) + wrong;
    }
  }
  return "";
}

std::string VolumeName(const std::string& firstVolumeName, int number, CodePage codePage) {
  if (number == 1) return firstVolumeName;
  // Number 3 turns SETUP.001 into SETUP.003. The fixed ".00" gives three digits only for numbers
  // below 10.
  return ReplaceExtension(firstVolumeName, ".00" + std::to_string(number), codePage);
}

std::vector<std::string> VolumePaths(const std::string& setupPath,
                                     const InstallProfileRecord& profile) {
  if (profile.VolumeCount < 1 || profile.VolumeCount > kMaxVolumeCount) {
    throw PackError("the profile's VolumeCount is " + std::to_string(profile.VolumeCount) +
                    "; the setup program reads 1 to " + std::to_string(kMaxVolumeCount) +
                    " volumes");
  }
  // Empty for a bare file name, in which case the paths below are bare names too.
  fs::path folder = fs::path(setupPath).parent_path();
  const auto codePage = static_cast<CodePage>(profile.CodePage);
  std::vector<std::string> paths;
  for (int number = 1; number <= profile.VolumeCount; ++number) {
    const std::string name = VolumeName(profile.FirstVolumeName, number, codePage);
    paths.push_back((folder / HostText(name, codePage)).string());
  }
  return paths;
}

std::string PlacementWords(const std::string& name, CodePage codePage) {
  switch (PlacementOf(name, codePage)) {
    case Placement::kHelpFolder: return "Windows Help folder (the install folder when that fails)";
    case Placement::kKeptWhenPresent: return "install folder, kept when already present";
    case Placement::kInstallFolder: break;
  }
  return "install folder";
}

std::string FileCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}
