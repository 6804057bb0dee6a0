// setup-pack's --uninstaller-image: the uninstaller carried last as UnInstal.Exe, a copy of
// its image with the product's list behind it, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "formats/uninstall_list.h"
#include "pe/image.h"
#include "pe/minimal_image.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/uninstaller_copy.h"
#include "tools/pack/unpack.h"

namespace {

using test_support::Bytes;

// Packs small products through the helpers of PackTest, extracts the SETUP.EXE that comes out and
// compares its last entry, UnInstal.Exe, with the uninstaller image that went in. Such a copy is
// the image followed directly by the product's list, and the list ends in a footer that tells its
// length. The tests therefore read a copy from its end: footer, length, start of the list, image.
// The refusals expect a PackError, and those that run Pack also check that no SETUP.EXE was left
// in the output folder.
class UninstallerPackTest : public PackTest {
 protected:
  // The image goes to disk under another name than UnInstal.Exe, so a test that finds that name
  // among the entries knows it was not taken from the path.
  PackOptions WithUninstaller(const std::vector<std::pair<std::string, std::size_t>>& files) {
    PackOptions options = Product(files);
    options.uninstallerPath = dir.Write("in/uninstaller-as-built.exe", image);
    return options;
  }

  // Vocabulary text rather than a PE image, so nothing can be stamped into it and a copy must
  // begin with exactly these 4000 bytes.
  Bytes image = SampleData(4000, 9);
};

TEST_F(UninstallerPackTest, CarriesTheUninstallerLastWithTheProductsList) {
  PackOptions options = WithUninstaller({{"MORVELANE.HLP", 5000}, {"MORVLIB1.DLL", 3000}});
  PackResult result;
  // Bytes that are no program are carried as they are, and the packer says so.
  EXPECT_NE(PackQuietly(options, &result).find("uninstaller-as-built.exe is not a PE image"),
            std::string::npos);
  // Two product files and the uninstaller behind them.
  ASSERT_EQ(result.entries.size(), 3u);
  EXPECT_EQ(result.entries.back().Name, "UnInstal.Exe");

  const InstallProfileRecord profile = ProfileFor(std::nullopt);
  ExtractSetup(dir / "out/SETUP.EXE", dir / "unpacked", profile);
  const Bytes copy = test_support::ReadHostBytes(dir / "unpacked/UnInstal.Exe");
  // std::equal below takes its length from image alone, so a shorter copy has to stop the test
  // here or the comparison would read past its end.
  ASSERT_GT(copy.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), copy.begin()));

  // The footer fills the last kFooterSize bytes of the copy, which makes the length readable
  // without knowing where the image ends.
  const std::optional<std::uint32_t> length =
      uninstall::UninstallListLength(&copy[copy.size() - uninstall::kFooterSize]);
  ASSERT_TRUE(length);
  // The length counts the footer too: 4000 bytes of image and the list make up the whole copy,
  // with no padding between or behind them.
  EXPECT_EQ(image.size() + *length, copy.size());
  uninstall::UninstallList list;
  ASSERT_EQ(uninstall::DecodeUninstallList(&copy[image.size()], *length, list), "");
  EXPECT_EQ(list.ProductName, profile.ProductName);
  EXPECT_EQ(list.MainExeName, profile.MainExeName);
  EXPECT_EQ(list.helpFolderName, "Help");
  // The uninstaller is the third entry of the setup but does not stand in its own list. The loop
  // below relies on this count for its indexes.
  ASSERT_EQ(list.files.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(list.files[i].Name, result.entries[i].Name);
    EXPECT_EQ(list.files[i].Offset, result.entries[i].Offset);
    EXPECT_EQ(list.files[i].Size, result.entries[i].Size);
  }
}

TEST_F(UninstallerPackTest, StampsTheProductIntoAnUninstallerImageAndAppendsTheList) {
  pe::ResourceTree own;
  pe::VersionInfo info;
  info.fileVersion = {1, 0, 0, 0};
  info.translations = {{0x409, 1252}};
  info.Set(u"ProductName", u"Morvelane");
  info.Set(u"FileDescription", u"Morvelane Uninstaller");
  own.Put(pe::ResourceId::Number(pe::kRtVersion), pe::ResourceId::Number(1),
          pe::VersionInfoBytes(info));
  // A PE image with a version resource, so this uninstaller can be stamped, unlike the sample
  // bytes of the fixture.
  const Bytes program = pe::WriteResources(pe::MinimalImage(false, 64), own);
  PackOptions options = Product({{"MORVLIB1.DLL", 3000}});
  options.uninstallerPath = dir.Write("in/UnInstal.Exe", program);
  PackResult result;
  // No output at all: the warning about a file that is no PE image must not appear here.
  EXPECT_EQ(PackQuietly(options, &result), "");
  ASSERT_EQ(result.entries.back().Name, "UnInstal.Exe");

  const InstallProfileRecord profile = ProfileFor(std::nullopt);
  ExtractSetup(dir / "out/SETUP.EXE", dir / "unpacked", profile);
  const Bytes copy = test_support::ReadHostBytes(dir / "unpacked/UnInstal.Exe");
  const std::optional<std::uint32_t> length =
      uninstall::UninstallListLength(&copy[copy.size() - uninstall::kFooterSize]);
  ASSERT_TRUE(length);
  // Stamping may change the size of the image, so the split is found from the list's length and
  // not from program.size().
  const Bytes image(copy.begin(), copy.end() - *length);
  const pe::ResourceTree tree = pe::ReadResources(image);
  const pe::Resource* version =
      tree.Find(pe::ResourceId::Number(pe::kRtVersion), pe::ResourceId::Number(1));
  ASSERT_NE(version, nullptr);
  const pe::VersionInfo stamped = pe::ParseVersionInfo(version->data);
  EXPECT_EQ(pe::Narrow(stamped.Get(u"ProductName")), profile.ProductName);
  EXPECT_EQ(pe::Narrow(stamped.Get(u"FileDescription")), profile.ProductName + " Uninstaller");
  uninstall::UninstallList list;
  ASSERT_EQ(uninstall::DecodeUninstallList(&copy[image.size()], *length, list), "");
  EXPECT_EQ(list.ProductName, profile.ProductName);
  ASSERT_EQ(list.files.size(), 1u);
  EXPECT_EQ(list.files[0].Name, "MORVLIB1.DLL");
}

TEST_F(UninstallerPackTest, TakesTheUninstallerThatTheSetupProgramCarries) {
  PackOptions options = Product({{"MORVLIB1.DLL", 3000}});
  pe::ResourceTree tree;
  // The setup program brings the uninstaller as a raw RCDATA resource, found by its name. Its
  // bytes are the fixture's sample data, so they have to arrive unstamped.
  tree.Put(pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named("UNINSTALLER"), image);
  options.setupPath =
      dir.Write("in/SETUP.EXE", pe::WriteResources(pe::MinimalImage(false, 64), tree));
  // Takes the place of uninstallerPath, which stays unset in this test.
  options.uninstallerFromSetup = true;
  PackResult result;
  PackQuietly(options, &result);
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries.back().Name, "UnInstal.Exe");
  ExtractSetup(dir / "out/SETUP.EXE", dir / "unpacked", ProfileFor(std::nullopt));
  const Bytes copy = test_support::ReadHostBytes(dir / "unpacked/UnInstal.Exe");
  ASSERT_GT(copy.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), copy.begin()));
  // The packed setup program has no use for the image it carried for setup-pack.
  const Bytes packed = test_support::ReadHostBytes(dir / "out/SETUP.EXE");
  // The packed setup goes on behind its PE image, so it is cut at the image's end before its
  // resources are read.
  const pe::Bytes packedImage(packed.begin(), packed.begin() + *pe::ImageEnd(packed));
  EXPECT_EQ(pe::ReadResources(packedImage)
                .Find(pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named("UNINSTALLER")),
            nullptr);
}

TEST_F(UninstallerPackTest, RefusesASetupProgramThatCarriesNoUninstaller) {
  struct Case {
    const char* name;
    Bytes setup;
    const char* problem;
  };
  // An RCDATA resource under another name: having some RCDATA is not enough, the name has to
  // match.
  pe::ResourceTree other;
  other.Put(pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named("OTHER"), Bytes{1});
  const Case cases[] = {
      {"no resources", pe::MinimalImage(false, 64),
       "carries no uninstaller (no resource RCDATA \"UNINSTALLER\")"},
      {"other resources", pe::WriteResources(pe::MinimalImage(false, 64), other),
       "carries no uninstaller (no resource RCDATA \"UNINSTALLER\")"},
      // Refused before the uninstaller is looked for: nothing can be stamped into it.
      {"no program", SampleData(3000, 5), "is not a PE image"},
  };
  for (const Case& c : cases) {
    PackOptions options = Product({{"MORVLIB1.DLL", 300}});
    options.setupPath = dir.Write("in/SETUP.EXE", c.setup);
    options.uninstallerFromSetup = true;
    try {
      Pack(options);
      // Reached only when Pack did not throw. ADD_FAILURE records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.name << ": packed";
    } catch (const PackError& error) {
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos)
          << c.name << ": " << error.what();
    }
    // The cases share one output folder, so a setup written by any of them would show up here.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/SETUP.EXE")) << c.name;
  }
}

// Windows compares file names without regard to case, so a product file named uninstal.exe and the
// added UnInstal.Exe would land on the same file when unpacked. Each spelling must be refused.
TEST_F(UninstallerPackTest, RefusesAProductFileOfItsNameInAnyLetterCase) {
  for (const char* name : {"UnInstal.Exe", "uninstal.exe", "UNINSTAL.EXE"}) {
    PackOptions options = WithUninstaller({{name, 100}});
    try {
      Pack(options);
      ADD_FAILURE() << name << " was packed";
    } catch (const PackError& error) {
      EXPECT_NE(std::string(error.what()).find("with --uninstaller the product's UnInstal.Exe is"),
                std::string::npos)
          << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out/SETUP.EXE"));
  }
}

TEST_F(UninstallerPackTest, RefusesAnImageThatCarriesAListAlready) {
  const uninstall::UninstallList list{"Morvelane", "Morvelane.Exe", "Help", {}};
  // Stands outside the try block: the first list must be accepted, and an exception here fails the
  // test instead of passing for the expected refusal.
  const Bytes once = UninstallerWithList(image, list);
  try {
    UninstallerWithList(once, list);
    ADD_FAILURE() << "a copy took a second list";
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what()).find("carries a list of files already"), std::string::npos)
        << error.what();
  }
}

TEST_F(UninstallerPackTest, RefusesAnEmptyOrMissingImage) {
  PackOptions options = WithUninstaller({});
  options.uninstallerPath = dir.Write("in/empty.exe", Bytes{});
  EXPECT_THROW(Pack(options), PackError);
  // Nothing was written under this path, so the file does not exist.
  options.uninstallerPath = dir / "in/none.exe";
  EXPECT_THROW(Pack(options), PackError);
  EXPECT_FALSE(std::filesystem::exists(dir / "out/SETUP.EXE"));
}

}  // namespace
