/*
 * Checks the readers and writers of the formats that resources hold: dialog templates, version
 * information, icons and bitmaps. Dialogs and version information are built as structures,
 * written, read back and compared, with a few fixed offsets and one whole template spelled out by
 * hand, so that a reader and writer sharing the same mistake do not pass. Icon and bitmap files
 * come from small builders here, which the tests then damage field by field. The final test
 * applies the round trip to a real program's resources.
 */
#include <gtest/gtest.h>

#include "pe/bitmap_file.h"
#include "pe/dialog_template.h"
#include "pe/icon_file.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tests/pe/test_image.h"

namespace {

using pe::Bytes;

// The button comes first because the layout test keeps just the first control. The second control
// covers the other forms: a class given by name, a caption given by ordinal and creation data of
// odd length.
pe::Dialog SampleDialog() {
  pe::Dialog dialog;
  dialog.style = 0x80C800C0;  // a popup with a caption and DS_SETFONT
  dialog.x = 6;
  dialog.y = 49;
  dialog.width = 194;
  dialog.height = 78;
  dialog.title = u"Progress";
  // Point size and typeface are part of a template only when its style has the DS_SETFONT bit,
  // 0x40, which 0x80C800C0 includes.
  dialog.pointSize = 8;
  dialog.typeface = u"MS Sans Serif";
  pe::DialogControl button;
  button.style = 0x50000000;
  button.x = 68;
  button.y = 55;
  button.width = 57;
  button.height = 14;
  button.id = 2;
  button.windowClass = pe::ControlClass("button");
  button.text = {std::nullopt, u"Cancel"};
  pe::DialogControl custom;
  custom.id = 0xFFFF;
  custom.windowClass = pe::ControlClass("MyClass");
  custom.text = {7, {}};
  custom.creationData = {1, 2, 3};
  dialog.controls = {button, custom};
  return dialog;
}

TEST(DialogTemplate, WritesTheClassicLayout) {
  pe::Dialog dialog = SampleDialog();
  dialog.controls.resize(1);
  Bytes bytes = pe::DialogBytes(dialog);
  Bytes expected;
  // Spells out each 16-bit value low byte first, so the expected bytes do not depend on the host's
  // byte order or on the library's writer.
  auto words = [&expected](std::initializer_list<std::uint16_t> values) {
    for (std::uint16_t v : values) {
      expected.push_back(static_cast<std::uint8_t>(v));
      expected.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  };
  auto text = [&words](const char* t) {
    for (; *t; ++t) words({static_cast<std::uint16_t>(*t)});
    words({0});
  };
  // The style as two words, low one first, then an empty extended style, one control, the position
  // and size, and two zero words for no menu and no window class of its own.
  words({0x00C0, 0x80C8, 0, 0, 1, 6, 49, 194, 78, 0, 0});
  text("Progress");
  words({8});
  // The typeface ends at byte 70 (22 + 18 + 2 + 28), and a control must start on a multiple of
  // four, so the loop that follows adds two zero bytes.
  text("MS Sans Serif");
  while (expected.size() % 4) expected.push_back(0);
  // The control has its style and extended style, position, size and 16-bit id; 0xFFFF then
  // announces an ordinal in place of a class name, here 0x80 for a button.
  words({0, 0x5000, 0, 0, 68, 55, 57, 14, 2, 0xFFFF, 0x80});
  text("Cancel");
  // The size of the creation data, present even when there is none.
  words({0});
  EXPECT_EQ(bytes, expected);
}

TEST(DialogTemplate, RoundTripsAndRefusesOthers) {
  pe::Dialog dialog = SampleDialog();
  Bytes bytes = pe::DialogBytes(dialog);
  EXPECT_EQ(pe::DialogBytes(pe::ParseDialog(bytes)), bytes);
  pe::Dialog read = pe::ParseDialog(bytes);
  ASSERT_EQ(read.controls.size(), 2u);
  EXPECT_EQ(read.controls[1].windowClass.text, u"MyClass");
  EXPECT_EQ(read.controls[1].text.ordinal, 7);
  EXPECT_EQ(read.controls[1].creationData, (Bytes{1, 2, 3}));
  EXPECT_EQ(read.typeface, u"MS Sans Serif");
  EXPECT_EQ(pe::PredefinedClass(read.controls[0].windowClass), 0x80);
  // A predefined class spelled out as text is recognized like one given by its ordinal.
  EXPECT_EQ(pe::PredefinedClass({std::nullopt, u"Static"}), 0x82);
  EXPECT_EQ(pe::PredefinedClass(read.controls[1].windowClass), std::nullopt);
  // Nothing at all, an end inside the 18-byte fixed header, and a template that lacks just its
  // final byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, bytes.size() - 1}) {
    EXPECT_THROW(pe::ParseDialog(Bytes(bytes.begin(), bytes.begin() + cut)), pe::PeError) << cut;
  }
  // Version 1 and signature 0xFFFF open an extended template. Read as a classic one, these 64
  // bytes would pass for a dialog without font or controls, so only a check of the two leading
  // words can refuse them.
  Bytes extended = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0};
  extended.resize(64, 0);
  EXPECT_THROW(pe::ParseDialog(extended), pe::PeError);
}

TEST(VersionInfo, RoundTripsItsFieldsAndStrings) {
  pe::VersionInfo info;
  info.fileVersion = {1, 2, 3, 4};
  info.productVersion = {5, 6, 7, 8};
  info.fileOs = 4;
  info.fileType = 1;
  // The entry with no text must survive the round trip as an empty string instead of being
  // dropped.
  info.strings = {{u"CompanyName", u"Quillatern"}, {u"ProductName", u"Morvelane"}, {u"Empty", u""}};
  info.translations = {{0x409, 1252}};
  Bytes bytes = pe::VersionInfoBytes(info);
  EXPECT_EQ(pe_test::Get(bytes, 0, 2), bytes.size());
  EXPECT_EQ(pe_test::Get(bytes, 2, 2), 52u);
  // The block's three header words take 6 bytes and the key with its terminator 32; 38 is padded
  // to 40, where the 52 bytes of fixed information begin with their signature.
  EXPECT_EQ(pe_test::Get(bytes, 40, 4), 0xFEEF04BDu);  // behind the key "VS_VERSION_INFO"
  pe::VersionInfo read = pe::ParseVersionInfo(bytes);
  EXPECT_EQ(read.fileVersion, info.fileVersion);
  EXPECT_EQ(read.productVersion, info.productVersion);
  EXPECT_EQ(read.fileOs, 4u);
  EXPECT_EQ(read.strings, info.strings);
  EXPECT_EQ(read.translations, info.translations);
  // The key is the translation in hexadecimal: language 0x0409, then code page 1252, which is
  // 0x04E4.
  EXPECT_EQ(read.tableKey, u"040904E4");
  // Set replaces the value of a key that exists and puts a new key at the end of the list, which
  // the last check of strings relies on.
  read.Set(u"ProductName", u"Brindlewick Atlas");
  read.Set(u"Comments", u"new");
  EXPECT_EQ(pe::ParseVersionInfo(pe::VersionInfoBytes(read)).Get(u"ProductName"),
            u"Brindlewick Atlas");
  EXPECT_EQ(read.strings.back().first, u"Comments");
  // 4 bytes end inside the block's header, 60 inside the fixed information (bytes 40 to 91), and
  // the last cut removes a single 16-bit unit.
  for (std::size_t cut : {std::size_t{4}, std::size_t{60}, bytes.size() - 2}) {
    Bytes shorter(bytes.begin(), bytes.begin() + cut);
    EXPECT_THROW(pe::ParseVersionInfo(shorter), pe::PeError) << cut;
  }
}

TEST(VersionInfo, ReadsVersionNumbers) {
  struct Case {
    const char* text;
    bool ok;
    std::array<std::uint16_t, 4> version;
  };
  const Case cases[] = {
      {"1.2.3.4", true, {1, 2, 3, 4}},
      {"2", true, {2, 0, 0, 0}},
      {"3.10", true, {3, 10, 0, 0}},
      {"65535.0", true, {65535, 0, 0, 0}},
      {"65536", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..2", false, {}},
      {"", false, {}},
      {"1.2 ", false, {}},
      {"v1", false, {}},
  };
  for (const Case& c : cases) {
    // The nines show that parts left out are set to zero: "2" must give 2, 0, 0, 0 and not 2, 9,
    // 9, 9. After a refusal the array is not examined.
    std::array<std::uint16_t, 4> version = {9, 9, 9, 9};
    EXPECT_EQ(pe::ParseVersionNumber(c.text, version), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(version, c.version) << c.text;
    }
  }
}

// Builds an icon file: a 6-byte header, a 16-byte entry per image, then the images. Put grows the
// file as it writes, and each entry's last field ends it exactly where the next entry starts, so
// the images appended at the end land on the offsets recorded. For images of 40 and 24 bytes these
// are 38 and 78.
Bytes IconFile(const std::vector<Bytes>& images) {
  Bytes file;
  pe_test::Put(file, 2, 1, 2);
  pe_test::Put(file, 4, images.size(), 2);
  std::size_t at = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    std::size_t entry = 6 + 16 * i;
    pe_test::Put(file, entry, 32 >> i, 1);
    pe_test::Put(file, entry + 1, 32 >> i, 1);
    pe_test::Put(file, entry + 4, 1, 2);
    pe_test::Put(file, entry + 6, 4, 2);
    pe_test::Put(file, entry + 8, images[i].size(), 4);
    pe_test::Put(file, entry + 12, at, 4);
    at += images[i].size();
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

TEST(IconFile, BecomesImagesAndTheirGroup) {
  Bytes file = IconFile({Bytes(40, 1), Bytes(24, 2)});
  pe::IconResources icon = pe::ReadIconFile(file, 5);
  ASSERT_EQ(icon.images.size(), 2u);
  EXPECT_EQ(icon.images[1], Bytes(24, 2));
  // A group entry has 14 bytes, not 16, because a 2-byte resource id replaces the 4-byte file
  // offset. The ids count up from the one passed in, here 5 and 6.
  ASSERT_EQ(icon.group.size(), 6u + 2 * 14);
  EXPECT_EQ(pe_test::Get(icon.group, 4, 2), 2u);
  EXPECT_EQ(pe_test::Get(icon.group, 6, 1), 32u);      // width, as in the file
  EXPECT_EQ(pe_test::Get(icon.group, 6 + 8, 4), 40u);  // bytes in the image
  EXPECT_EQ(pe::IconGroupIds(icon.group), (std::vector<std::uint16_t>{5, 6}));

  // The first image's offset is moved to 5000 in a file of 102 bytes. The other refusals are type
  // 2, which marks a cursor, a file without images, and one too short for its header.
  Bytes beyond = file;
  pe_test::Put(beyond, 6 + 12, 5000, 4);
  Bytes cursor = file;
  pe_test::Put(cursor, 2, 2, 2);
  for (const Bytes& bad : {beyond, cursor, IconFile({}), Bytes{0, 0}}) {
    EXPECT_THROW(pe::ReadIconFile(bad, 1), pe::PeError);
  }
}

// A .bmp file of width x height at bits per pixel; its pixels are a count.
Bytes BitmapFile(int width, int height, int bits, std::uint32_t compression = 0,
                 std::uint32_t headerSize = 40) {
  // Up to 8 bits per pixel a colour table of four bytes per colour precedes the pixels: 4 << 4 =
  // 64 bytes for 16 colours.
  std::uint32_t table = bits <= 8 ? 4u << bits : 0;
  // Rows are padded to whole 32-bit units: 204 pixels of 4 bits are 816 bits, which take 26 units
  // or 104 bytes.
  std::uint32_t stride = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
  std::uint32_t pixels = stride * static_cast<std::uint32_t>(height < 0 ? -height : height);
  Bytes file;
  pe_test::Put(file, 0, 0x4D42, 2);
  pe_test::Put(file, 2, 14 + 40 + table + pixels, 4);
  pe_test::Put(file, 10, 14 + 40 + table, 4);
  // Just the field varies: the file is still laid out for 40 bytes of header.
  pe_test::Put(file, 14, headerSize, 4);
  pe_test::Put(file, 18, static_cast<std::uint32_t>(width), 4);
  pe_test::Put(file, 22, static_cast<std::uint32_t>(height), 4);
  pe_test::Put(file, 26, 1, 2);
  pe_test::Put(file, 28, bits, 2);
  pe_test::Put(file, 30, compression, 4);
  file.resize(14 + 40, 0);
  // The count wraps at 256; neighbouring bytes differ, so data taken from a shifted position does
  // not compare equal.
  for (std::uint32_t i = 0; i < table + pixels; ++i) file.push_back(static_cast<std::uint8_t>(i));
  return file;
}

TEST(BitmapFile, TheDibOfAcceptedBitmaps) {
  const pe::BitmapShape logo{204, 66};
  for (int bits : {1, 4, 8, 24}) {
    // A negative height stores the rows from the top down. It matches a shape of 66, and the sign
    // stays in the header that is returned.
    for (int height : {66, -66}) {
      Bytes file = BitmapFile(204, height, bits);
      EXPECT_EQ(pe::BitmapResourceFromFile(file, logo), Bytes(file.begin() + 14, file.end()))
          << bits << " bits, height " << height;
    }
  }
  // Bytes between the colour table and the pixels are left out.
  Bytes gap = BitmapFile(204, 66, 4);
  Bytes expected(gap.begin() + 14, gap.end());
  // The 16-colour table ends at 14 + 40 + 64 = 118, so the six filler bytes push the pixels to
  // 124. Only the pixel offset at byte 10 is updated to tell the reader so; the file size at byte
  // 2 keeps its old value.
  gap.insert(gap.begin() + 14 + 40 + 64, 6, 0xEE);
  pe_test::Put(gap, 10, 14 + 40 + 64 + 6, 4);
  EXPECT_EQ(pe::BitmapResourceFromFile(gap, logo), expected);
}

TEST(BitmapFile, RefusesOthersSayingWhatIsAccepted) {
  const pe::BitmapShape logo{204, 66};
  Bytes cut = BitmapFile(204, 66, 4);
  cut.resize(cut.size() - 1);
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  // All rows but the last start from a 204 x 66 bitmap of 4 bits and change one property, so the
  // expected text points at that property.
  const Case cases[] = {
      {"too small", BitmapFile(100, 66, 4), "is 100 x 66 pixels"},
      {"too large", BitmapFile(204, 67, 4), "is 204 x 67 pixels"},
      {"16 bits", BitmapFile(204, 66, 16), "16 bits per pixel"},
      {"32 bits", BitmapFile(204, 66, 32), "32 bits per pixel"},
      {"compressed", BitmapFile(204, 66, 4, 2), "compressed"},
      {"another header", BitmapFile(204, 66, 4, 0, 108), "108-byte header"},
      {"cut short", cut, "shorter than its header says"},
      {"not a bitmap", Bytes(100, 'x'), "not a bitmap"},
  };
  for (const Case& c : cases) {
    try {
      pe::BitmapResourceFromFile(c.file, logo);
      ADD_FAILURE() << c.what;
    } catch (const pe::PeError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
  }
  try {
    pe::BitmapResourceFromFile(BitmapFile(10, 10, 4), logo);
  } catch (const pe::PeError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("give a 204 x 66 bitmap of 1, 4, 8 or 24 bits per "
                        "pixel, uncompressed"),
              std::string::npos);
  }
}

}  // namespace

namespace {

// The Windows build's setup.exe, its resources compiled by windres: every dialog template
// and the version information read and written again give the same bytes.
TEST(BuiltSetup, ItsResourcesReadAndWriteBackByteForByte) {
  const std::string path = SETUP_BUILT_SETUP;
  if (path.empty()) GTEST_SKIP() << "the Linux build has no setup.exe";
  pe::ResourceTree tree = pe::ReadResources(pe_test::ReadFileBytes(path));
  int dialogs = 0;
  int versions = 0;
  for (const pe::Resource& resource : tree.entries) {
    if (resource.type.number == pe::kRtDialog) {
      EXPECT_EQ(pe::DialogBytes(pe::ParseDialog(resource.data)), resource.data)
          << resource.name.Describe();
      ++dialogs;
    }
    if (resource.type.number == pe::kRtVersion) {
      pe::VersionInfo info = pe::ParseVersionInfo(resource.data);
      EXPECT_EQ(pe::VersionInfoBytes(info), resource.data);
      EXPECT_EQ(info.Get(u"OriginalFilename"), u"setup.exe");
      ++versions;
    }
  }
  // Exact counts keep the test from passing when no template was found; they change with the
  // program's own resources.
  EXPECT_EQ(dialogs, 4);
  EXPECT_EQ(versions, 1);
}

}  // namespace
