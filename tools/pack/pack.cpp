#include "tools/pack/pack.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "base/paths.h"
#include "base/profile_file.h"
#include "base/system_code_page.h"
#include "formats/manifest_rules.h"
#include "formats/trailer_format.h"
#include "formats/uninstall_list.h"
#include "pe/image.h"
#include "tools/pack/banner_width.h"
#include "tools/pack/container_encoding.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pending_outputs.h"
#include "tools/pack/product_text.h"
#include "tools/pack/stale_volumes.h"
#include "tools/pack/stamp.h"
#include "tools/pack/stream_files.h"
#include "tools/pack/uninstaller_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

std::uint64_t SizeOfInput(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    throw PackError(path + " is not a file: give the path of an existing file");
  }
  return fs::file_size(path, error);
}

// The entry of one carried file, named after the file itself in the product's code page,
// refused for a name that the setup program would refuse.
ManifestEntry EntryFor(const std::string& path, CodePage codePage, trailer::NameRegister& names) {
  std::string name = CarriedName(fs::path(path).filename().string(), codePage, path);
  std::string problem = trailer::NameProblem(name, codePage);
  if (problem.empty()) problem = names.Take(name, path);
  if (!problem.empty()) {
    throw PackError("cannot carry " + path + ": the name " + HostText(problem, codePage) +
                    ": rename the file and pack again");
  }
  return ManifestEntry{name, 0, 0};
}

// The container's size so far, refused when the setup program could not unpack it.
std::uint64_t CheckedContainerSize(std::uint64_t size) {
  if (size > INT32_MAX) {
    throw PackError(
        "the container (main program and files) would be over 2,147,483,647 bytes, "
        "the most the setup program can unpack");
  }
  return size;
}

// The entries with their places in the container, which starts with the main program.
std::vector<ManifestEntry> LayOut(const PackOptions& options, const InstallProfileRecord& profile,
                                  std::int32_t& unpackedSize) {
  if (options.filePaths.size() > trailer::kMaxRecords) {
    throw PackError(std::to_string(options.filePaths.size()) +
                    " files given: a setup program carries at most 255 besides its main program");
  }
  const auto codePage = static_cast<CodePage>(profile.CodePage);
  trailer::NameRegister names(profile, codePage);
  std::vector<ManifestEntry> entries;
  std::uint64_t end = CheckedContainerSize(SizeOfInput(options.mainPath));
  if (end == 0) {
    throw PackError(options.mainPath + " is empty: give the product's main program");
  }
  for (const std::string& path : options.filePaths) {
    ManifestEntry entry = EntryFor(path, codePage, names);
    std::uint64_t size = SizeOfInput(path);
    entry.Offset = static_cast<std::int32_t>(end);
    entry.Size = static_cast<std::int32_t>(CheckedContainerSize(size));
    end = CheckedContainerSize(end + size);
    entries.push_back(entry);
  }
  unpackedSize = static_cast<std::int32_t>(end);
  return entries;
}

// The setup program as built: not signed (a signature would not survive the stamping and the
// trailer), a PE image, with nothing behind its image (bytes there are a trailer from an
// earlier pack).
void CheckSetupIsFresh(const std::string& setupPath, const pe::Bytes& setup) {
  if (std::optional<trailer::CertificateTable> signature = SignatureOf(setup)) {
    throw PackError(setupPath + " is signed (a certificate table of " +
                    std::to_string(signature->Size) +
                    " bytes ends it), and packing would break the signature: give the unsigned "
                    "setup.exe that the build made, and sign the packed copy after packing");
  }
  std::optional<std::uint64_t> imageEnd = pe::ImageEnd(setup);
  if (!imageEnd) {
    throw PackError(setupPath +
                    " is not a PE image, so the product cannot be stamped into it: "
                    "give the setup.exe that the build made");
  }
  if (pe::ReadHeaders(setup).Directory(pe::kCertificateDirectory).size != 0) {
    throw PackError(setupPath + " is signed (its headers name a certificate table), and packing " +
                    "would break the signature: give the unsigned setup.exe that the build made, " +
                    "and sign the packed copy after packing");
  }
  if (setup.size() > *imageEnd) {
    throw PackError(setupPath + " has " + std::to_string(setup.size() - *imageEnd) +
                    " bytes behind its program image, a trailer from an earlier pack: "
                    "give the setup.exe that the build made");
  }
}

std::string ProfileText(const InstallProfileRecord& profile) {
  try {
    return ProfileAsText(profile);
  } catch (const ProfileError& error) {
    throw PackError(error.what());
  }
}

// The product's profile: the one given, else the setup program's own, else the build's.
InstallProfileRecord ProductProfile(const PackOptions& options, const pe::Bytes& setup,
                                    StampInput& stamp) {
  try {
    InstallProfileRecord profile = ProfileStartValues();
    stamp.profileSource = "the build's profile";
    if (options.profile) {
      stamp.profileSource = "the product's profile";
      profile = *options.profile;
    } else if (options.profilePath) {
      stamp.profileSource = *options.profilePath;
      profile = ProfileFor(options.profilePath);
    } else if (std::optional<std::string> carried = CarriedProfileText(setup, options.setupPath)) {
      stamp.profileSource = options.setupPath + " (its PROFILE resource)";
      profile = ParseProfile(*carried, stamp.profileSource);
    }
    stamp.profileText = ProfileAsText(profile);
    return profile;
  } catch (const ProfileError& error) {
    throw PackError(error.what());
  }
}

pe::Bytes ReadSetup(const std::string& path) { return cli::ReadWholeFile(path, cli::kSetupInput); }

void CheckOutDirHoldsNoInput(const PackOptions& options, const fs::path& outDir) {
  std::vector<std::string> inputs = options.filePaths;
  inputs.push_back(options.setupPath);
  inputs.push_back(options.mainPath);
  for (const auto* optional : {&options.profilePath, &options.logoPath, &options.iconPath}) {
    if (*optional) inputs.push_back(**optional);
  }
  fs::path out = fs::canonical(outDir);
  for (const std::string& input : inputs) {
    if (fs::canonical(input).parent_path() == out) {
      throw PackError("the output directory " + options.outDir + " holds the input " + input +
                      ": choose an output directory of its own");
    }
  }
}

// Splits the stream, written whole into the first volume's file, into the volumes: the later
// parts are copied out, and the first file is cut to become volume 1.
void SplitStream(PendingOutputs& outputs, const std::vector<std::uint64_t>& sizes) {
  NewFile& stream = outputs.File(0);
  stream.Seek(sizes[0]);
  std::vector<std::uint8_t> block(kCopyBlock);
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    for (std::uint64_t left = sizes[i]; left > 0;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyBlock));
      if (stream.Read(block.data(), n) != n) {
        throw PackError("cannot read back " + stream.Path().string() + ": it is shorter than " +
                        "what was written");
      }
      outputs.File(i).Write(block.data(), n);
      left -= n;
    }
  }
  stream.Truncate(sizes[0]);
}

// The profile's VolumeCount, without a disk to fit, splits the stream in equal parts.
void CheckStreamFills(std::uint64_t streamSize, int count) {
  if (count > 1 && streamSize < static_cast<std::uint64_t>(count)) {
    throw PackError("the stream of " + std::to_string(streamSize) + " bytes is too short to fill " +
                    std::to_string(count) + " volumes: lower VolumeCount in the profile");
  }
}

// The zero bytes written in front of the trailer of the copy, so that the copy's length is a
// multiple of 8. A signing tool puts the certificate table at such a position, padding the
// file with zeros up to it; with nothing to pad, the trailer stays right in front of the
// table, where the setup program and setup-pack look for it. They find the trailer by its
// end, so the zeros in front of it are not read (verify takes up to 7 zero bytes there).
std::size_t AlignmentPadding(std::size_t imageSize, std::size_t trailerSize) {
  return (8 - (imageSize + trailerSize) % 8) % 8;
}

// The length of the longest carried name in UTF-16 units, counted as one a byte: a bound
// that holds in UTF-8 and in every ANSI code page, where no character takes less than a byte.
std::int32_t LongestNameLength(const std::vector<ManifestEntry>& entries) {
  std::size_t longest = 0;
  for (const ManifestEntry& entry : entries) longest = std::max(longest, entry.Name.size());
  return static_cast<std::int32_t>(longest);
}

// 1 when a carried name holds a byte above ASCII: such a product needs a Windows of its own
// code page, which the setup program checks before its first page, long before it reads the
// names.
std::int32_t AnyNonAsciiName(const std::vector<ManifestEntry>& entries) {
  for (const ManifestEntry& entry : entries)
    if (!IsPlainAscii(entry.Name)) return 1;
  return 0;
}

// The profile that the setup copy is to carry: the product's, with the volumes made, the
// length of the longest carried name (the destination page's limit on the folder), whether a
// carried name is other than plain ASCII and,
// unless the product fixes it, their joined size as the joining meter's 100 %.
InstallProfileRecord EffectiveProfile(const InstallProfileRecord& profile,
                                      const PackOptions& options, int volumeCount,
                                      std::uint64_t streamSize,
                                      const std::vector<ManifestEntry>& entries) {
  InstallProfileRecord effective = profile;
  effective.VolumeCount = volumeCount;
  effective.LongestFileName = LongestNameLength(entries);
  effective.NonAsciiFileNames = AnyNonAsciiName(entries);
  if (!options.keepExpectedJoinedSize) {
    effective.ExpectedJoinedSize =
        static_cast<std::int32_t>(std::min<std::uint64_t>(streamSize, INT32_MAX));
  }
  return effective;
}

// The copy carries the effective profile; only a joined size that the product fixes may
// differ from the volumes made.
void WarnOfProfileDifferences(const InstallProfileRecord& effective, std::uint64_t streamSize,
                              std::vector<std::string>& warnings) {
  if (streamSize != static_cast<std::uint64_t>(effective.ExpectedJoinedSize)) {
    warnings.push_back(
        "the volumes hold " + std::to_string(streamSize) + " bytes together, but the profile's " +
        "ExpectedJoinedSize is " + std::to_string(effective.ExpectedJoinedSize) +
        ": the setup's joining meter takes that as 100 % (set ExpectedJoinedSize = " +
        std::to_string(streamSize) + " in the profile, or leave it to the packer)");
  }
}

void WriteSetupCopy(const pe::Bytes& stamped, const std::vector<std::uint8_t>& trailerBytes,
                    NewFile& target) {
  const std::vector<std::uint8_t> padding(AlignmentPadding(stamped.size(), trailerBytes.size()), 0);
  target.Write(stamped.data(), stamped.size());
  target.Write(padding.data(), padding.size());
  target.Write(trailerBytes.data(), trailerBytes.size());
}

// The integrity block of the first volumeCount outputs as written (closed, and read back from
// their temporaries), then the records and the tail.
std::vector<std::uint8_t> TrailerWithIntegrity(const PackResult& result, PendingOutputs& outputs,
                                               std::size_t volumeCount) {
  std::vector<VolumeCheck> checks;
  for (std::size_t i = 0; i < volumeCount; ++i) {
    NewFile& volume = outputs.File(i);
    volume.Close();
    checks.push_back(MeasureVolume(volume.Path().string()));
  }
  std::vector<std::uint8_t> bytes = trailer::EncodeIntegrityBlock(checks);
  std::vector<std::uint8_t> records = trailer::EncodeTrailer(
      result.entries, result.UnpackedSize, static_cast<CodePage>(result.profile.CodePage));
  bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

// The product's profile, and the setup program stamped with it (before the volumes are known).
struct StampedProduct {
  InstallProfileRecord profile;
  StampInput stamp;  // what is stamped, into the uninstaller too
  StampedSetup setup;
};

// The backdrop draws the banner title on the smallest screen too: one too wide is cut off.
void CheckBannerTitle(const InstallProfileRecord& profile, const PackOptions& options,
                      const std::string& profileSource) {
  const std::string source =
      options.bannerTitleSource.empty() ? profileSource : options.bannerTitleSource;
  const CodePage codePage = static_cast<CodePage>(profile.CodePage);
  const std::string problem =
      BannerTitleProblem(ProductUtf16(profile.BannerTitle, codePage, source + ": the BannerTitle"));
  if (problem.empty()) return;
  throw PackError(source + ": the BannerTitle \"" + HostText(profile.BannerTitle, codePage) +
                  "\" " + problem + ": choose a shorter BannerTitle");
}

// Reads and stamps the setup program: whatever cannot be stamped is refused before the long
// work.
StampedProduct StampProduct(const PackOptions& options) {
  pe::Bytes setup = ReadSetup(options.setupPath);
  CheckSetupIsFresh(options.setupPath, setup);
  StampInput stamp;
  InstallProfileRecord profile = ProductProfile(options, setup, stamp);
  stamp.codePage = static_cast<CodePage>(profile.CodePage);
  stamp.productName = profile.ProductName;
  if (!profile.Company.empty()) stamp.company = profile.Company;
  if (!profile.Company.empty() && !profile.NoticeLine.empty()) stamp.copyright = profile.NoticeLine;
  if (!profile.Version.empty()) stamp.version = profile.Version;
  stamp.logoPath = options.logoPath;
  stamp.iconPath = options.iconPath;
  stamp.messages = options.messages;
  stamp.productNameSource = options.productNameSource;
  stamp.logoSource = options.logoSource;
  stamp.iconSource = options.iconSource;
  CheckBannerTitle(profile, options, stamp.profileSource);
  StampedSetup stamped(std::move(setup), options.setupPath, stamp);
  return {std::move(profile), std::move(stamp), std::move(stamped)};
}

// The uninstaller's image, from its file or the setup program, stamped for the product.
std::vector<std::uint8_t> ProductUninstaller(const PackOptions& options, const StampInput& stamp,
                                             std::vector<std::string>& warnings) {
  if (options.uninstallerPath) {
    return UninstallerForProduct(ReadUninstallerImage(*options.uninstallerPath),
                                 *options.uninstallerPath, stamp, warnings);
  }
  return UninstallerForProduct(CarriedUninstaller(options.setupPath),
                               options.setupPath + " (its resource RCDATA \"UNINSTALLER\")", stamp,
                               warnings);
}

// The setup program registers InstallDir\UnInstal.Exe as the product's uninstaller: without
// one carried under that name, removing the product from the Control Panel fails.
void WarnOfAMissingUninstaller(const PackOptions& options, std::vector<std::string>& warnings) {
  const std::string wanted = UpperAscii(uninstall::kUninstallerName, kWesternCodePage);
  for (const std::string& path : options.filePaths)
    if (UpperAscii(fs::path(path).filename().string(), kWesternCodePage) == wanted) return;
  warnings.push_back(std::string("no uninstaller is carried, but the setup program registers ") +
                     uninstall::kUninstallerName +
                     " in the install folder as the product's uninstaller, so the product "
                     "cannot be removed: give --uninstaller (Uninstaller = yes in a project's "
                     "[Output]) to carry the toolkit's, or carry the product's own as " +
                     uninstall::kUninstallerName);
}

// The container's entries and unpacked size in result: the main program, each file, and the
// uninstaller's copy last (made into `uninstaller`), stamped with `stamp`, when the product
// carries one.
void LayOutContainer(const PackOptions& options, const InstallProfileRecord& profile,
                     const StampInput& stamp, PackResult& result,
                     std::optional<UninstallerCopy>& uninstaller) {
  const bool carriesUninstaller = options.uninstallerFromSetup || options.uninstallerPath;
  if (!carriesUninstaller) WarnOfAMissingUninstaller(options, result.warnings);
  if (carriesUninstaller) {
    std::vector<std::string> productPaths = options.filePaths;
    productPaths.push_back(options.mainPath);
    RefuseUninstallerName(productPaths);
  }
  result.entries = LayOut(options, profile, result.UnpackedSize);
  if (!carriesUninstaller) return;
  uninstaller.emplace(ProductUninstaller(options, stamp, result.warnings),
                      ListFor(profile, result.entries), bool(options.signUninstaller));
  if (options.signUninstaller) uninstaller->Sign(options.signUninstaller);
  AppendUninstallerEntry(*uninstaller, result.entries, result.UnpackedSize);
}

// The outputs' final names: the volumes, then the packed setup program.
struct OutputNames {
  std::vector<std::string> volumes;
  fs::path setup;
};

// The outputs' names in the output folder, which must not be a file. With a volume size the
// count is known only when the stream is: every name it may take is reserved, and the ones
// not needed are discarded.
OutputNames OutputNamesFor(const PackOptions& options, const InstallProfileRecord& profile) {
  const fs::path outDir(options.outDir);
  OutputNames names;
  names.setup = outDir / fs::path(options.setupPath).filename();
  names.volumes = VolumePaths(names.setup.string(), profile);  // refuses a count out of range
  // With --force every volume name is taken, so that those an earlier build made and this one
  // does not make go with the rest of that build.
  InstallProfileRecord reserved = profile;
  if (options.volumeSize || options.force) reserved.VolumeCount = kMaxVolumeCount;
  names.volumes = VolumePaths(names.setup.string(), reserved);
  if (fs::exists(outDir) && !fs::is_directory(outDir)) {
    throw PackError("the output directory " + options.outDir + " is a file: give a folder");
  }
  return names;
}

// Makes the output folder and takes the outputs' names: File(i) is volume i + 1, and the one
// behind the volumes the setup copy.
void ReserveOutputs(const PackOptions& options, const OutputNames& names, PendingOutputs& outputs) {
  const fs::path outDir(options.outDir);
  outputs.MakeFolder(outDir);
  CheckOutDirHoldsNoInput(options, outDir);
  std::vector<fs::path> finals(names.volumes.begin(), names.volumes.end());
  finals.push_back(names.setup);
  outputs.Reserve(finals);
}

// The container's files with the sizes that the layout in result measured: the main program
// up to the first entry, then each entry.
std::vector<ContainerPart> ContainerParts(const PackOptions& options,
                                          const UninstallerCopy* uninstaller,
                                          const PackResult& result) {
  std::vector<std::string> paths = {options.mainPath};
  paths.insert(paths.end(), options.filePaths.begin(), options.filePaths.end());
  if (uninstaller) paths.push_back(uninstaller->Path());
  const std::vector<ManifestEntry>& entries = result.entries;
  std::vector<ContainerPart> parts;
  parts.push_back({paths[0], static_cast<std::uint64_t>(entries.empty() ? result.UnpackedSize
                                                                        : entries[0].Offset)});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    parts.push_back({paths[i + 1], static_cast<std::uint64_t>(entries[i].Size)});
  }
  return parts;
}

// The bytes that the setup copy takes for a count of volumes: the stamped image with the
// profile of that count, the padding and the trailer with the integrity block of that count.
std::uint64_t SetupCopySize(const StampedProduct& product, const PackOptions& options,
                            const PackResult& result, std::uint64_t streamSize, int count) {
  const InstallProfileRecord profile =
      EffectiveProfile(product.profile, options, count, streamSize, result.entries);
  const std::size_t image = product.setup.WithProfile(ProfileText(profile)).size();
  const std::size_t trailer = trailer::IntegrityBlockSize(static_cast<std::size_t>(count)) +
                              trailer::EncodeTrailer(result.entries, result.UnpackedSize).size();
  return image + AlignmentPadding(image, trailer) + trailer;
}

// The volumes' sizes: the profile's count in equal parts, or with a volume size the fewest
// that fit its disks, disk 1 holding the setup copy and the room kept for its signature.
std::vector<std::uint64_t> PlanVolumes(const StampedProduct& product, const PackOptions& options,
                                       const PackResult& result, std::uint64_t streamSize) {
  if (!options.volumeSize) {
    CheckStreamFills(streamSize, product.profile.VolumeCount);
    return VolumeSizesFor(streamSize, product.profile.VolumeCount);
  }
  return VolumesForDisks(streamSize, *options.volumeSize, kMaxVolumeCount, [&](int count) {
    return SetupCopySize(product, options, result, streamSize, count) + options.disk1Reserve;
  });
}

// Encodes the container into the first output and splits the stream into the volumes, the
// names not needed discarded; gives the stream's size, and puts the volumes' sizes in result.
std::uint64_t WriteVolumes(const PackOptions& options, const StampedProduct& product,
                           const UninstallerCopy* uninstaller, std::size_t reservedVolumes,
                           PendingOutputs& outputs, PackResult& result) {
  const std::vector<ContainerPart> parts = ContainerParts(options, uninstaller, result);
  const std::uint64_t streamSize = EncodeContainer(parts, options.best, outputs.File(0));
  result.volumeSizes = PlanVolumes(product, options, result, streamSize);
  SplitStream(outputs, result.volumeSizes);
  for (std::size_t unused = result.volumeSizes.size(); unused < reservedVolumes; ++unused)
    options.force ? outputs.Retire(unused) : outputs.Discard(unused);
  return streamSize;
}

}  // namespace

std::vector<std::uint64_t> VolumeSizesFor(std::uint64_t streamSize, int count) {
  std::vector<std::uint64_t> sizes(static_cast<std::size_t>(count), streamSize / count);
  for (std::uint64_t i = 0; i < streamSize % count; ++i) ++sizes[i];
  return sizes;
}

InstallProfileRecord ProfileFor(const std::optional<std::string>& path) {
  if (!path) return ProfileStartValues();
  const std::string text = cli::ReadWholeText(*path, cli::kProfileInput);
  RequireUtf8(text, *path);
  try {
    return ProfileInCodePage(ParseProfile(text, *path), text, *path);
  } catch (const ProfileError& error) {
    throw PackError(error.what());
  }
}

InstallProfileRecord ProfileOfPackedSetup(const std::optional<std::string>& path,
                                          const std::string& setupPath) {
  if (path) return ProfileFor(path);
  const pe::Bytes setup = cli::ReadWholeFile(setupPath, cli::kPackedSetupInput);
  std::optional<std::string> carried;
  if (pe::ImageEnd(setup)) carried = CarriedProfileText(setup, setupPath);
  if (!carried) return ProfileFor(std::nullopt);
  try {
    return ParseProfile(*carried, setupPath + ":PROFILE");
  } catch (const ProfileError& error) {
    throw PackError(error.what());
  }
}

PackResult Pack(const PackOptions& options) {
  StampedProduct product = StampProduct(options);
  PackResult result;
  std::optional<UninstallerCopy> uninstaller;
  LayOutContainer(options, product.profile, product.stamp, result, uninstaller);
  const OutputNames names = OutputNamesFor(options, product.profile);
  PendingOutputs outputs(options.force);
  ReserveOutputs(options, names, outputs);
  const std::uint64_t streamSize =
      WriteVolumes(options, product, uninstaller ? &*uninstaller : nullptr, names.volumes.size(),
                   outputs, result);
  const int count = static_cast<int>(result.volumeSizes.size());
  result.profile = EffectiveProfile(product.profile, options, count, streamSize, result.entries);
  const std::string profileText = ProfileText(result.profile);
  WriteSetupCopy(product.setup.WithProfile(profileText),
                 TrailerWithIntegrity(result, outputs, result.volumeSizes.size()),
                 outputs.File(names.volumes.size()));
  outputs.Commit();

  result.outputPaths.assign(names.volumes.begin(), names.volumes.begin() + count);
  result.outputPaths.push_back(names.setup.string());
  result.streamSize = streamSize;
  WarnOfProfileDifferences(result.profile, streamSize, result.warnings);
  for (const std::string& stale : StaleVolumes(names.setup.string(), result.profile)) {
    result.warnings.push_back(stale + " is left from an earlier build: it is not one of the " +
                              std::to_string(count) + " volumes made; give --force to remove " +
                              "it, or remove it before the folder goes onto the medium");
  }
  return result;
}
