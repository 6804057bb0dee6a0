// The toolkit's uninstaller as a product carries it: a copy of its program image with the
// list of what to remove appended (formats/uninstall_list.h), carried last in the container
// under the name the setup program registers, UnInstal.Exe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/records.h"
#include "formats/uninstall_list.h"
#include "tools/pack/stamp.h"

// The list for a product: its profile's ProductName, MainExeName and CodePage, the help folder the
// setup program uses, and the carried files (the uninstaller itself not among them).
uninstall::UninstallList ListFor(const InstallProfileRecord& profile,
                                 const std::vector<ManifestEntry>& files);

// The uninstaller's image (imagePath names it in messages) as the product carries it, before
// its list: stamped for the product as the setup program is (StampUninstaller, stamp.h). An
// image that is not a PE image is carried as it is, and a line in warnings says so. Throws
// PackError for an image that carries a list already, and as StampUninstaller does.
std::vector<std::uint8_t> UninstallerForProduct(std::vector<std::uint8_t> image,
                                                const std::string& imagePath,
                                                const StampInput& stamp,
                                                std::vector<std::string>& warnings);

// The image's bytes with the list behind them; with alignForSignature, zero bytes in front of
// the list make the copy's length a multiple of 8, so that a signing tool puts its table right
// behind the list (the uninstaller finds the list in front of that table). Throws PackError
// for an image that carries a list already (an earlier copy rather than the uninstaller as
// built).
std::vector<std::uint8_t> UninstallerWithList(std::vector<std::uint8_t> image,
                                              const uninstall::UninstallList& list,
                                              bool alignForSignature = false);

// The uninstaller's image that the setup program at setupPath carries as its resource RCDATA
// "UNINSTALLER" (setup.exe as the Windows build makes it). Throws PackError for a file that
// is not a PE image, whose resources are damaged, or that carries no uninstaller.
std::vector<std::uint8_t> CarriedUninstaller(const std::string& setupPath);

// The uninstaller's image at imagePath. Throws PackError when it cannot be read or is empty.
std::vector<std::uint8_t> ReadUninstallerImage(const std::string& imagePath);

// Throws PackError when one of the product's files (the main program or a carried one) has
// the uninstaller's name in any letter case: it would take the uninstaller's place.
void RefuseUninstallerName(const std::vector<std::string>& productPaths);

// The copy, written to a scratch file of its own for the container to read; the file is
// removed when this ends.
class UninstallerCopy {
 public:
  // Writes the copy of image with list (aligned for a signature, as UninstallerWithList).
  // Throws PackError.
  UninstallerCopy(std::vector<std::uint8_t> image, const uninstall::UninstallList& list,
                  bool alignForSignature = false);
  ~UninstallerCopy();
  UninstallerCopy(const UninstallerCopy&) = delete;
  UninstallerCopy& operator=(const UninstallerCopy&) = delete;

  // Lets sign change the copy in place (sign it), then takes its new size. Throws PackError
  // when the copy is gone afterwards, and whatever sign throws.
  void Sign(const std::function<void(const std::string&)>& sign);

  std::string Path() const { return path_.string(); }
  std::uint64_t Size() const { return size_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::uint64_t size_ = 0;
};

// Adds the copy as the container's last file, behind the entries, and grows unpackedSize.
// Throws PackError when the product would carry more than 255 files or a container over
// 2,147,483,647 bytes.
void AppendUninstallerEntry(const UninstallerCopy& copy, std::vector<ManifestEntry>& entries,
                            std::int32_t& unpackedSize);
