#include "tools/pack/uninstaller_copy.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>

#include "base/paths.h"
#include "formats/placement.h"
#include "formats/trailer_format.h"
#include "pe/image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/stamp.h"
#include "tools/pack/stream_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallerResource = "UNINSTALLER";

// A fresh folder of this run's own below the system's temporary folder.
fs::path ScratchFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = fs::temp_directory_path() / ("setup-pack-" + std::to_string(random()));
    std::error_code error;
    // create_directory returns false without an error when the folder exists already, so a folder
    // of another run is not taken over; the next attempt draws a new number.
    if (fs::create_directory(folder, error)) return folder;
  }
  throw PackError("cannot make a scratch folder in " + fs::temp_directory_path().string());
}

// An image with a list behind it is a copy from a packed product, not the uninstaller as built.
void RefuseListedImage(const std::vector<std::uint8_t>& image) {
  if (image.size() >= uninstall::kFooterSize &&
      uninstall::UninstallListLength(&image[image.size() - uninstall::kFooterSize])) {
    throw PackError(
        "the uninstaller carries a list of files already: give the uninstaller as built, not a "
        "copy from a packed product");
  }
}

}  // namespace

std::vector<std::uint8_t> ReadUninstallerImage(const std::string& imagePath) {
  std::vector<std::uint8_t> bytes = cli::ReadWholeFile(imagePath, cli::kUninstallerInput);
  if (bytes.empty()) throw PackError("the uninstaller " + imagePath + " is empty");
  return bytes;
}

std::vector<std::uint8_t> CarriedUninstaller(const std::string& setupPath) {
  const pe::Bytes image = cli::ReadWholeFile(setupPath, cli::kSetupInput);
  pe::ResourceTree tree;
  try {
    tree = pe::ReadResources(image);
  } catch (const pe::PeError& error) {
    throw PackError(setupPath + " cannot give its uninstaller: " + error.what() +
                    "; give the uninstaller with --uninstaller-image instead");
  }
  const pe::Resource* carried =
      tree.Find(pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named(kUninstallerResource));
  if (!carried || carried->data.empty()) {
    throw PackError(setupPath +
                    " carries no uninstaller (no resource RCDATA \"UNINSTALLER\"): give the "
                    "setup.exe of a build that makes UnInstal.Exe, or the uninstaller with "
                    "--uninstaller-image");
  }
  return carried->data;
}

uninstall::UninstallList ListFor(const InstallProfileRecord& profile,
                                 const std::vector<ManifestEntry>& files) {
  uninstall::UninstallList list{profile.ProductName, profile.MainExeName, kHelpFolderName, files};
  list.codePage = static_cast<CodePage>(profile.CodePage);
  list.remembersDestination = RemembersDestination(profile);
  list.rememberedDirKey = profile.RememberedDirKey;
  list.rememberedDirSubkey = profile.RememberedDirSubkey;
  return list;
}

std::vector<std::uint8_t> UninstallerForProduct(std::vector<std::uint8_t> image,
                                                const std::string& imagePath,
                                                const StampInput& stamp,
                                                std::vector<std::string>& warnings) {
  RefuseListedImage(image);
  if (!pe::ImageEnd(image)) {
    warnings.push_back("the uninstaller " + imagePath +
                       " is not a PE image: it is carried as it is, without the product's name "
                       "and icon, and without the manifest that asks for administrator rights");
    return image;
  }
  return StampUninstaller(image, imagePath, stamp);
}

std::vector<std::uint8_t> UninstallerWithList(std::vector<std::uint8_t> image,
                                              const uninstall::UninstallList& list,
                                              bool alignForSignature) {
  RefuseListedImage(image);
  std::vector<std::uint8_t> block;
  try {
    block = uninstall::EncodeUninstallList(list);
  } catch (const std::invalid_argument& error) {
    throw PackError(std::string("cannot make the uninstaller's list: ") + error.what());
  }
  if (alignForSignature)
    image.resize(image.size() + (8 - (image.size() + block.size()) % 8) % 8, 0);
  image.insert(image.end(), block.begin(), block.end());
  return image;
}

void RefuseUninstallerName(const std::vector<std::string>& productPaths) {
  for (const std::string& path : productPaths) {
    const std::string name = fs::path(path).filename().string();
    if (UpperAscii(name, kWesternCodePage) ==
        UpperAscii(uninstall::kUninstallerName, kWesternCodePage)) {
      throw PackError("cannot carry " + path + ": with --uninstaller the product's " +
                      uninstall::kUninstallerName +
                      " is the toolkit's uninstaller; leave the product's own out or pack "
                      "without --uninstaller");
    }
  }
}

UninstallerCopy::UninstallerCopy(std::vector<std::uint8_t> image,
                                 const uninstall::UninstallList& list, bool alignForSignature) {
  const std::vector<std::uint8_t> copy =
      UninstallerWithList(std::move(image), list, alignForSignature);
  folder_ = ScratchFolder();
  path_ = folder_ / uninstall::kUninstallerName;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
  out.close();
  if (!out) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw PackError("cannot write the uninstaller's copy " + path_.string());
  }
  size_ = copy.size();
}

void UninstallerCopy::Sign(const std::function<void(const std::string&)>& sign) {
  sign(path_.string());
  std::error_code error;
  size_ = fs::file_size(path_, error);
  if (error) throw PackError("the uninstaller's copy " + path_.string() + " is gone after signing");
}

UninstallerCopy::~UninstallerCopy() {
  // Takes the error instead of letting remove_all throw, because an exception leaving a destructor
  // ends the program.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void AppendUninstallerEntry(const UninstallerCopy& copy, std::vector<ManifestEntry>& entries,
                            std::int32_t& unpackedSize) {
  // Both limits are tested before anything changes, so a refusal leaves the entries and the size
  // as they were.
  if (entries.size() >= trailer::kMaxRecords) {
    throw PackError("with the uninstaller the product would carry " +
                    std::to_string(entries.size() + 1) +
                    " files besides its main program, more than the 255 a setup program holds");
  }
  // Added in 64 bits because the sum can pass the 32-bit range: 2,000,000,000 + 200,000,000 would
  // overflow an int32.
  const std::uint64_t end = static_cast<std::uint64_t>(unpackedSize) + copy.Size();
  if (end > INT32_MAX) {
    throw PackError(
        "with the uninstaller the container would be over 2,147,483,647 bytes, the most the "
        "setup program can unpack");
  }
  // The copy starts where the container ended so far, so the old size is its offset and is raised
  // only afterwards. With 1,000 bytes before and a copy of 300, the entry gets offset 1,000 and
  // size 300, and the new size is 1,300.
  entries.push_back(
      {uninstall::kUninstallerName, unpackedSize, static_cast<std::int32_t>(copy.Size())});
  unpackedSize = static_cast<std::int32_t>(end);
}
