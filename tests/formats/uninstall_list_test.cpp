// The uninstaller's list: its bytes round trip, a file without it is told apart, and each
// kind of damage is refused with its own reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/crc32.h"
#include "formats/trailer_format.h"
#include "formats/uninstall_list.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using uninstall::UninstallList;

const UninstallList kList = {"Morvelane",
                             "Morvelane.Exe",
                             "Help",
                             {{"MORVELANE.HLP", 889856, 54003}, {"MORVLIB1.DLL", 943859, 163840}}};

// Decodes the whole of bytes as a list; the problem, or "" and the list.
std::string Decode(const Bytes& bytes, UninstallList& list) {
  return uninstall::DecodeUninstallList(bytes.data(), bytes.size(), list);
}

// Writes the CRC of the bytes as they stand into the footer, so that a change made on
// purpose reaches the check behind the CRC.
void Reseal(Bytes& bytes) {
  trailer::EncodeInt32(static_cast<std::int32_t>(Crc32Of(bytes.data(), bytes.size() - 4)),
                       &bytes[bytes.size() - 4]);
}

TEST(UninstallList, RoundTrips) {
  const Bytes bytes = uninstall::EncodeUninstallList(kList);
  // Head, two records, three texts, footer.
  EXPECT_EQ(bytes.size(), 2u + 2 * 28 + (1 + 9) + (1 + 13) + (1 + 4) + 28);
  const std::optional<std::uint32_t> length =
      uninstall::UninstallListLength(&bytes[bytes.size() - uninstall::kFooterSize]);
  ASSERT_TRUE(length);
  EXPECT_EQ(*length, bytes.size());
  UninstallList list;
  ASSERT_EQ(Decode(bytes, list), "");
  EXPECT_EQ(list.ProductName, "Morvelane");
  EXPECT_EQ(list.MainExeName, "Morvelane.Exe");
  EXPECT_EQ(list.helpFolderName, "Help");
  ASSERT_EQ(list.files.size(), 2u);
  EXPECT_EQ(list.files[1].Name, "MORVLIB1.DLL");
  EXPECT_EQ(list.files[1].Offset, 943859);
  EXPECT_EQ(list.files[1].Size, 163840);
}

// A list of another code page names it (version 2, two bytes behind the texts, then
// an empty remembered destination), and is judged
// by its characters: the second byte of "表" (0x95 0x5C in 932) is no backslash.
TEST(UninstallList, ANonWesternListNamesItsCodePage) {
  UninstallList japanese = kList;
  japanese.ProductName = "\x95\x5C\x8C\x76";  // 表計
  japanese.files[0].Name = "\x95\x5C.HLP";
  japanese.codePage = 932;
  const Bytes bytes = uninstall::EncodeUninstallList(japanese);
  EXPECT_EQ(bytes[0], uninstall::kListVersionTwo);
  // A product name 5 bytes shorter than kList's (records keep their size), the code page, the
  // flag and two empty texts.
  EXPECT_EQ(bytes.size(), uninstall::EncodeUninstallList(kList).size() - 5 + 2 + 3);
  EXPECT_EQ(bytes[bytes.size() - 28 - 5], 932 & 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 28 - 4], 932 >> 8);
  UninstallList list;
  ASSERT_EQ(Decode(bytes, list), "");
  EXPECT_EQ(list.codePage, 932u);
  EXPECT_EQ(list.ProductName, japanese.ProductName);
  EXPECT_EQ(list.files[0].Name, japanese.files[0].Name);

  japanese.codePage = kWesternCodePage;
  EXPECT_THROW(uninstall::EncodeUninstallList(japanese), std::invalid_argument);
}

// Lists written before they named a code page (version 1) are of the Western one, and a list
// of the Western code page is still written so.
TEST(UninstallList, AVersionOneListIsWestern) {
  const Bytes bytes = uninstall::EncodeUninstallList(kList);
  EXPECT_EQ(bytes[0], uninstall::kListVersion);
  UninstallList list;
  list.codePage = 932;
  ASSERT_EQ(Decode(bytes, list), "");
  EXPECT_EQ(list.codePage, kWesternCodePage);
}

TEST(UninstallList, RefusesACodePageNoProductNames) {
  UninstallList hebrew = kList;
  hebrew.codePage = 1255;
  EXPECT_THROW(uninstall::EncodeUninstallList(hebrew), std::invalid_argument);
  UninstallList cyrillic = kList;
  cyrillic.codePage = 1251;
  Bytes bytes = uninstall::EncodeUninstallList(cyrillic);
  bytes[bytes.size() - 28 - 5] = 1255 & 0xFF;
  Reseal(bytes);
  UninstallList list;
  EXPECT_EQ(Decode(bytes, list), "its code page 1255 is none of " + ProductCodePageList());
}

// A list that names the remembered destination's key is version 2, with the code page, the
// flag and the two texts behind the help folder.
TEST(UninstallList, RoundTripsTheRememberedDestination) {
  UninstallList withKey = kList;
  withKey.remembersDestination = true;
  withKey.rememberedDirKey = "Software\\Quillatern";
  withKey.rememberedDirSubkey = "Morvelane";
  const Bytes bytes = uninstall::EncodeUninstallList(withKey);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes.size(), uninstall::EncodeUninstallList(kList).size() + 2 + 1 + 20 + 10);
  UninstallList list;
  ASSERT_EQ(Decode(bytes, list), "");
  EXPECT_TRUE(list.remembersDestination);
  EXPECT_EQ(list.rememberedDirKey, "Software\\Quillatern");
  EXPECT_EQ(list.rememberedDirSubkey, "Morvelane");
  withKey.remembersDestination = false;
  ASSERT_EQ(Decode(uninstall::EncodeUninstallList(withKey), list), "");
  EXPECT_FALSE(list.remembersDestination);
  // A version 1 list names no key.
  ASSERT_EQ(Decode(uninstall::EncodeUninstallList(kList), list), "");
  EXPECT_EQ(list.rememberedDirKey, "");
  withKey.rememberedDirKey = std::string("Soft") + '\x01';
  EXPECT_THROW(uninstall::EncodeUninstallList(withKey), std::invalid_argument);
}

TEST(UninstallList, ItsRecordsAreTheTrailersRecords) {
  const Bytes bytes = uninstall::EncodeUninstallList(kList);
  const trailer::RecordBytes record = trailer::EncodeRecord(kList.files[0]);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + 2));
}

TEST(UninstallList, AFileWithoutTheMarkerCarriesNone) {
  Bytes footer(uninstall::kFooterSize, 0);
  EXPECT_FALSE(uninstall::UninstallListLength(footer.data()));
  footer = trailer::EncodeIntegrityBlock({{10, 0}});  // another block's footer
  EXPECT_FALSE(uninstall::UninstallListLength(&footer[footer.size() - uninstall::kFooterSize]));
}

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  const char* problem;
};

TEST(UninstallList, EachDamageIsRefusedWithItsReason) {
  const DamageCase cases[] = {
      {"a flipped byte", [](Bytes& b) { b[5] ^= 1; }, "its CRC-32 does not match its contents"},
      {"another version",
       [](Bytes& b) {
         b[0] = 3;
         Reseal(b);
       },
       "its version 3 is not 1 or 2, the ones this program reads"},
      {"a version 1 list read as version 2",
       [](Bytes& b) {
         b[0] = 2;
         Reseal(b);
       },
       "its texts do not fill its length"},
      {"a count too large",
       [](Bytes& b) {
         b[1] = 40;
         Reseal(b);
       },
       "its 40 records do not fit its length"},
      {"a count too small",
       [](Bytes& b) {
         b[1] = 1;
         Reseal(b);
       },
       "its texts do not fill its length"},
      {"a name with a path",
       [](Bytes& b) {
         b[2 + 1] = '\\';
         Reseal(b);
       },
       "record 1: the name \"\\ORVELANE.HLP\" holds a path (\"\\\", \"/\" or \":\")"},
      {"a negative size",
       [](Bytes& b) {
         trailer::EncodeInt32(-1, &b[2 + 28 + 24]);
         Reseal(b);
       },
       "record 2: the size -1 of \"MORVLIB1.DLL\" is negative"},
      {"an empty product name",
       [](Bytes& b) {
         // The product name's length byte follows the records; its bytes stay, as left over.
         b[2 + 2 * 28] = 0;
         Reseal(b);
       },
       "its texts do not fill its length"},
      {"too short", [](Bytes& b) { b.erase(b.begin(), b.end() - 30); },
       "its length 30 is not one of a list"},
  };
  for (const DamageCase& c : cases) {
    Bytes bytes = uninstall::EncodeUninstallList(kList);
    c.damage(bytes);
    UninstallList list;
    list.ProductName = "untouched";
    EXPECT_EQ(Decode(bytes, list), c.problem) << c.name;
    EXPECT_EQ(list.ProductName, "untouched") << c.name;
  }
}

TEST(UninstallList, RefusesToEncodeWhatCannotBeActedOn) {
  struct Case {
    const char* name;
    UninstallList list;
    const char* problem;
  };
  const Case cases[] = {
      {"no product", {"", "A.EXE", "Help", {}}, "the product name is empty"},
      {"a backslash",
       {"A\\B", "A.EXE", "Help", {}},
       "the product name \"A\\B\" holds a \"\\\" or a control character"},
      {"a main program with a path",
       {"A", "C:A.EXE", "Help", {}},
       "the main program's name \"C:A.EXE\" holds a path (\"\\\", \"/\" or \":\")"},
      {"no help folder", {"A", "A.EXE", "", {}}, "the help folder's name is empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uninstall::ListProblem(c.list), c.problem) << c.name;
    EXPECT_THROW(uninstall::EncodeUninstallList(c.list), std::invalid_argument) << c.name;
  }
}

}  // namespace
