// The uninstaller's resources and their stamping for a product: the Windows build reads the
// UnInstal.Exe it built; the Linux build, which has none, an image that holds the same
// manifest and icon (resources/uninstaller.manifest, the build's icon).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "formats/crc32.h"
#include "pe/icon_file.h"
#include "pe/image.h"
#include "pe/minimal_image.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tests/tools/pack/test_files.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/stamp.h"
#include "tools/pack/uninstaller_copy.h"

namespace {

using pe::ResourceId;

// Stamps the uninstaller of BuiltUninstaller for the product that Atlas describes, then reads the
// resources back to see what was replaced and what was kept. Manifest, Version and IconImages each
// fetch one kind of resource from the tree; when it is missing they record a failure and return an
// empty value, so the test runs on. The first test checks the unstamped image, on which the later
// comparisons rest. The last two go through UninstallerForProduct, which throws a PackError for a
// signed image but hands back a file that is no PE image unchanged, with a warning.
constexpr std::uint16_t kAslrDepAndTerminalServer = 0x8140;

// A file that cannot be opened records a failure and gives empty bytes. EXPECT is needed here
// because GoogleTest's ASSERT macros work only in functions that return void.
pe::Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return pe::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The field stands 70 bytes into the optional header, in PE32 and PE32+ alike, and is
// little-endian: the bytes 0x40 0x81 give 0x8140.
std::uint16_t DllCharacteristics(const pe::Bytes& image) {
  const std::uint64_t at = pe::ReadHeaders(image).optionalHeader + 70;
  return static_cast<std::uint16_t>(image[at] | image[at + 1] << 8);
}

// The uninstaller as this build makes it.
pe::Bytes BuiltUninstaller() {
#ifdef SETUP_BUILT_UNINSTALLER
  return ReadFile(SETUP_BUILT_UNINSTALLER);
#else
  pe::Bytes image = pe::MinimalImage(false, 0x1000);
  // The same field that DllCharacteristics reads; KeepsTheImagesProtections needs these flags set
  // before stamping.
  const std::uint64_t at = pe::ReadHeaders(image).optionalHeader + 70;
  // Low byte first: 0x40, then 0x81.
  image[at] = kAslrDepAndTerminalServer & 0xFF;
  image[at + 1] = kAslrDepAndTerminalServer >> 8;
  pe::ResourceTree tree;
  // The group names its images by number and IconImages looks them up that way, so the numbers
  // given in the loop, from 1 up, must agree with the 1 passed here.
  pe::IconResources icon = pe::ReadIconFile(ReadFile(SETUP_BUILT_ICON), 1);
  for (std::size_t i = 0; i < icon.images.size(); ++i) {
    tree.Put(ResourceId::Number(pe::kRtIcon), ResourceId::Number(static_cast<std::uint16_t>(i + 1)),
             icon.images[i]);
  }
  // IconImages asks for the group by this name.
  tree.Put(ResourceId::Number(pe::kRtGroupIcon), ResourceId::Named("MAINICON"), icon.group);
  pe::VersionInfo info;
  info.fileVersion = {1, 0, 0, 0};
  info.productVersion = {1, 0, 0, 0};
  info.translations = {{0x409, 1252}};
  // The first test expects these texts word for word, from this image as well as from a built
  // uninstaller, so both have to change together.
  info.Set(u"CompanyName", u"Quillatern");
  info.Set(u"FileDescription", u"Morvelane Uninstaller");
  info.Set(u"OriginalFilename", u"UnInstal.Exe");
  info.Set(u"ProductName", u"Morvelane");
  tree.Put(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1), pe::VersionInfoBytes(info));
  // Windows looks for a program's own manifest under number 1, and Manifest does the same.
  tree.Put(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1),
           ReadFile(SETUP_UNINSTALLER_MANIFEST));
  return pe::WriteResources(image, tree);
#endif
}

std::string Manifest(const pe::ResourceTree& tree) {
  const pe::Resource* manifest =
      tree.Find(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1));
  EXPECT_NE(manifest, nullptr);
  return manifest ? std::string(manifest->data.begin(), manifest->data.end()) : "";
}

pe::VersionInfo Version(const pe::ResourceTree& tree) {
  const pe::Resource* version =
      tree.Find(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1));
  EXPECT_NE(version, nullptr);
  return version ? pe::ParseVersionInfo(version->data) : pe::VersionInfo{};
}

// The images of the icon group MAINICON, in the group's order.
std::vector<pe::Bytes> IconImages(const pe::ResourceTree& tree) {
  const pe::Resource* group =
      tree.Find(ResourceId::Number(pe::kRtGroupIcon), ResourceId::Named("MAINICON"));
  EXPECT_NE(group, nullptr);
  std::vector<pe::Bytes> images;
  // EXPECT_NE does not leave the function, so a missing group has to be caught here before its
  // data is used.
  if (!group) return images;
  for (std::uint16_t id : pe::IconGroupIds(group->data)) {
    const pe::Resource* image = tree.Find(ResourceId::Number(pe::kRtIcon), ResourceId::Number(id));
    EXPECT_NE(image, nullptr) << id;
    // A number without an image is reported and skipped, which leaves the result shorter than the
    // group.
    if (image) images.push_back(image->data);
  }
  return images;
}

StampInput Atlas() {
  StampInput input;
  input.productName = "Corvane Atlas";
  input.company = "Corvane & Daughters";
  input.version = "2.4.1";
  input.profileSource = "atlas.ini";
  return input;
}

TEST(BuiltUninstaller, AsksForAdministratorRightsAndNamesItself) {
  const pe::ResourceTree tree = pe::ReadResources(BuiltUninstaller());
  const std::string manifest = Manifest(tree);
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("name=\"Quillatern.Morvelane.Uninstaller\""), std::string::npos);
  EXPECT_NE(manifest.find("<description>Morvelane Uninstaller</description>"), std::string::npos);
#if defined(SETUP_BUILT_UNINSTALLER) && defined(_WIN64)
  EXPECT_NE(manifest.find("processorArchitecture=\"amd64\""), std::string::npos);
  EXPECT_EQ(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
#else
  // Holds for a 32-bit Windows build and for the image put together from the manifest file.
  EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
#endif
  const pe::VersionInfo info = Version(tree);
  EXPECT_EQ(info.Get(u"FileDescription"), u"Morvelane Uninstaller");
  EXPECT_EQ(info.Get(u"ProductName"), u"Morvelane");
  EXPECT_EQ(info.Get(u"OriginalFilename"), u"UnInstal.Exe");
  // The test that the icon is kept compares two lists of images, and two empty lists would be
  // equal. This makes sure there is something to compare.
  EXPECT_FALSE(IconImages(tree).empty());
}

TEST(StampUninstaller, TheProductInItsVersionAndManifestItsOwnIconKept) {
  const pe::Bytes built = BuiltUninstaller();
  const pe::Bytes stamped = StampUninstaller(built, "UnInstal.Exe", Atlas());
  const pe::ResourceTree tree = pe::ReadResources(stamped);

  const pe::VersionInfo info = Version(tree);
  EXPECT_EQ(info.Get(u"ProductName"), u"Corvane Atlas");
  EXPECT_EQ(info.Get(u"FileDescription"), u"Corvane Atlas Uninstaller");
  EXPECT_EQ(info.Get(u"CompanyName"), u"Corvane & Daughters");
  EXPECT_EQ(info.Get(u"FileVersion"), u"2.4.1.0");
  EXPECT_EQ(info.Get(u"ProductVersion"), u"2.4.1.0");
  EXPECT_EQ(info.Get(u"OriginalFilename"), u"UnInstal.Exe");
  // The version resource holds the version twice, as text and as four numbers, and both must
  // follow the product.
  const std::array<std::uint16_t, 4> number = {2, 4, 1, 0};
  EXPECT_EQ(info.fileVersion, number);
  EXPECT_EQ(info.productVersion, number);

  const std::string manifest = Manifest(tree);
  // Named for the maker and the product, with the product's version.
  EXPECT_NE(manifest.find("name=\"CorvaneDaughters.CorvaneAtlas.Uninstaller\" version=\"2.4.1.0\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<description>Corvane Atlas Uninstaller</description>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << manifest;

  // Compares the images' bytes in the group's order, so it does not depend on the numbers they are
  // stored under.
  EXPECT_EQ(IconImages(tree), IconImages(pe::ReadResources(built)));
  // Atlas names a profile source, yet no profile resource may end up in the uninstaller.
  EXPECT_EQ(tree.Find(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE")), nullptr);
}

// The texts are of the product's code page: the version information takes UTF-16 of their
// characters and names that code page, the manifest their UTF-8.
TEST(StampUninstaller, TheTextsOfTheProductsCodePage) {
  StampInput input = Atlas();
  // Makes the bytes of productName and company below count as Windows-1251, one byte for each
  // letter.
  input.codePage = 1251;
  input.productName = "\xD1\xF7\xB8\xF2";  // Счёт
  input.company = "\xC1\xFE\xF0\xEE";      // Бюро
  const pe::ResourceTree tree =
      pe::ReadResources(StampUninstaller(BuiltUninstaller(), "UnInstal.Exe", input));
  const pe::VersionInfo info = Version(tree);
  EXPECT_EQ(info.Get(u"ProductName"), u"Счёт");
  EXPECT_EQ(info.Get(u"FileDescription"), u"Счёт Uninstaller");
  EXPECT_EQ(info.Get(u"CompanyName"), u"Бюро");
  // The whole list is compared, so an entry for 0x409 left beside the Russian one would fail.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> russian = {{0x419, 1251}};
  EXPECT_EQ(info.translations, russian);
  // The same pair in hexadecimal: language 0419, then code page 1251, which is 04E3.
  EXPECT_EQ(info.tableKey, u"041904E3");
  const std::string manifest = Manifest(tree);
  EXPECT_NE(manifest.find("<description>Счёт Uninstaller</description>"), std::string::npos)
      << manifest;
  // An assembly's name takes ASCII letters alone: names in another script go by their CRC-32.
  const auto part = [](const char* text) {
    char hex[16];
    // The checksum covers the four bytes of the name in its code page, not its UTF-8 form, which
    // would be eight bytes long and give another value.
    std::snprintf(hex, sizeof hex, "X%08X", static_cast<unsigned>(Crc32Of(text, 4)));
    return std::string(hex);
  };
  const std::string company = part("\xC1\xFE\xF0\xEE");
  const std::string product = part("\xD1\xF7\xB8\xF2");
  EXPECT_NE(manifest.find("name=\"" + company + "." + product + ".Uninstaller\""),
            std::string::npos)
      << manifest;
}

TEST(StampUninstaller, TheProductsIconWhenGiven) {
  TempDir dir;
  StampInput input = Atlas();
  input.iconPath = dir.Write("atlas.ico", TwoImageIcon());
  const pe::ResourceTree tree =
      pe::ReadResources(StampUninstaller(BuiltUninstaller(), "UnInstal.Exe", input));
  // TwoImageIcon holds two images of 8 bytes each, all 0x77.
  EXPECT_EQ(IconImages(tree), std::vector<pe::Bytes>(2, pe::Bytes(8, 0x77)));
  int icons = 0;
  // Counts every icon image in the tree, including one that no group refers to. IconImages follows
  // the group and would miss such a leftover.
  for (const pe::Resource& entry : tree.entries) icons += entry.type.number == pe::kRtIcon;
  EXPECT_EQ(icons, 2);  // the uninstaller's own images are gone
}

TEST(StampUninstaller, KeepsTheImagesProtections) {
  const pe::Bytes built = BuiltUninstaller();
  // Checked before stamping, because the comparison below would also hold if both images lacked
  // the flags.
  EXPECT_EQ(DllCharacteristics(built) & kAslrDepAndTerminalServer, kAslrDepAndTerminalServer);
  TempDir dir;
  StampInput input = Atlas();
  input.iconPath = dir.Write("atlas.ico", TwoImageIcon());
  const pe::Bytes stamped = StampUninstaller(built, "UnInstal.Exe", input);
  EXPECT_EQ(DllCharacteristics(stamped), DllCharacteristics(built));
  const pe::ImageHeaders before = pe::ReadHeaders(built);
  const pe::ImageHeaders after = pe::ReadHeaders(stamped);
  for (const pe::Section& section : before.sections) {
    // Stamping rewrites the resources, so this section alone may change.
    if (section.name == ".rsrc") continue;
    bool kept = false;
    for (const pe::Section& other : after.sections) {
      // Code and data refer to each other by address, so a section has to keep its place in memory
      // as well as its name.
      kept |= other.name == section.name && other.virtualAddress == section.virtualAddress;
    }
    EXPECT_TRUE(kept) << section.name;
  }
}

TEST(StampUninstaller, TheListStaysBehindTheStampedImage) {
  const pe::Bytes stamped = StampUninstaller(BuiltUninstaller(), "UnInstal.Exe", Atlas());
  const uninstall::UninstallList list{"Corvane Atlas", "ATLAS.EXE", "Help", {}};
  // The list goes on after stamping: it is found from the end of the file, so it has to remain the
  // last thing there.
  const pe::Bytes copy = UninstallerWithList(stamped, list);
  ASSERT_GT(copy.size(), stamped.size());
  EXPECT_TRUE(std::equal(stamped.begin(), stamped.end(), copy.begin()));
  const std::optional<std::uint32_t> length =
      uninstall::UninstallListLength(&copy[copy.size() - uninstall::kFooterSize]);
  ASSERT_TRUE(length);
  // The list starts right where the stamped image ends.
  EXPECT_EQ(stamped.size() + *length, copy.size());
  uninstall::UninstallList read;
  ASSERT_EQ(uninstall::DecodeUninstallList(&copy[stamped.size()], *length, read), "");
  EXPECT_EQ(read.ProductName, "Corvane Atlas");
}

TEST(StampUninstaller, RefusesAnImageItCannotStamp) {
  PeFile signedFile;
  // A certificate table of 0x10 bytes directly behind the image, which ends at 0x400, makes the
  // file 0x410 bytes long and marks it as signed.
  signedFile.certificates = 0x400;
  signedFile.certificatesSize = 0x10;
  std::vector<std::string> warnings;
  try {
    UninstallerForProduct(signedFile.Bytes(), "signed.exe", Atlas(), warnings);
    ADD_FAILURE() << "a signed uninstaller was stamped";
  } catch (const PackError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("the uninstaller signed.exe cannot be stamped"), std::string::npos) << what;
    // The file name signed.exe already contains the word, so finding it once proves nothing. The
    // first and last hit differ only when the message uses it a second time.
    EXPECT_NE(what.find("signed"), what.rfind("signed")) << what;  // and says why
  }
}

TEST(StampUninstaller, CarriesAFileThatIsNoImageAsItIsWithAWarning) {
  // Filled with one letter, so it lacks the "MZ" with which a PE file begins.
  const pe::Bytes data(500, 0x41);
  std::vector<std::string> warnings;
  // The same bytes come back, with no list behind them: appending it is the separate step of
  // UninstallerWithList.
  EXPECT_EQ(UninstallerForProduct(data, "data.bin", Atlas(), warnings), data);
  // Has to stop the test when there is no warning, since the next check reads the first one.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the uninstaller data.bin is not a PE image"), std::string::npos)
      << warnings[0];
}

}  // namespace
