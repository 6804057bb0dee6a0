#include "tools/pack/stamp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pe/dialog_template.h"
#include "pe/icon_file.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tests/tools/pack/test_files.h"
#include "tools/pack/packed_setup.h"

namespace {

using pe::ResourceId;

// The setup program of this build: setup.exe in the Windows build, the stand-in that holds
// the same resources in the Linux build.
pe::Bytes BuiltSetup() {
  // The path is set by the build. Binary mode keeps the bytes as they are on Windows too, and a
  // file that cannot be opened gives an empty vector.
  std::ifstream in(SETUP_BUILT_SETUP, std::ios::binary);
  return pe::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name stands both in its own field and in the profile text, as the stamp carries both. The
// profile's source is the file that a refusal over the name points to.
StampInput Product(const std::string& name) {
  StampInput input;
  input.productName = name;
  input.profileText = "ProductName = \"" + name + "\"\n";
  input.profileSource = "atlas.ini";
  return input;
}

// Gives the texts of the dialog's static controls in the order of its template. A dialog that is
// not found records a failure and gives an empty list, so callers that loop over the result check
// first that it is not empty.
std::vector<std::string> StaticTexts(const pe::ResourceTree& tree, const char* dialog) {
  const pe::Resource* resource =
      tree.Find(ResourceId::Number(pe::kRtDialog), ResourceId::Named(dialog));
  EXPECT_NE(resource, nullptr) << dialog;
  std::vector<std::string> texts;
  if (!resource) return texts;
  for (const pe::DialogControl& control : pe::ParseDialog(resource->data).controls) {
    // The low five bits of a static control's style hold its type. Frames are of the same window
    // class but show no text, so they are left out.
    const bool frame = (control.style & 0x1F) == 7;  // SS_BLACKFRAME
    // 0x82 is the number that dialog templates use for the predefined Static class.
    if (pe::PredefinedClass(control.windowClass) == 0x82 && !frame) {
      texts.push_back(pe::Narrow(control.text.text));
    }
  }
  return texts;
}

// Gives the refusal's message, or "(stamped)" when nothing was refused, so that a search for the
// expected reason fails with a readable text.
std::string Refusal(const pe::Bytes& setup, const StampInput& input) {
  try {
    StampSetup(setup, "SETUP.EXE", input);
  } catch (const PackError& error) {
    return error.what();
  }
  return "(stamped)";
}

TEST(StampSetup, TheProductInEveryTextVersionAndManifest) {
  StampInput input = Product("Brindlewick Atlas");
  input.company = "Brindlewick & Co";
  input.version = "2.5";
  input.copyright = "(c) 1997 Brindlewick & Co";
  pe::ResourceTree tree = pe::ReadResources(StampSetup(BuiltSetup(), "SETUP.EXE", input));

  const pe::Resource* profile =
      tree.Find(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"));
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(std::string(profile->data.begin(), profile->data.end()), input.profileText);
  for (const char* dialog : {"MAIN", "GROUP", "IPROGRESS", "PROGRESS"}) {
    std::vector<std::string> texts = StaticTexts(tree, dialog);
    ASSERT_FALSE(texts.empty()) << dialog;
    for (const std::string& text : texts) {
      EXPECT_NE(text.find("Brindlewick Atlas"), std::string::npos) << dialog << ": " << text;
      EXPECT_EQ(text.find("Morvelane"), std::string::npos) << dialog << ": " << text;
    }
  }
  EXPECT_EQ(StaticTexts(tree, "PROGRESS").front(), "Uncompressing the Brindlewick Atlas files:");

  const pe::Resource* version =
      tree.Find(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1));
  ASSERT_NE(version, nullptr);
  pe::VersionInfo info = pe::ParseVersionInfo(version->data);
  EXPECT_EQ(info.Get(u"ProductName"), u"Brindlewick Atlas");
  EXPECT_EQ(info.Get(u"FileDescription"), u"Brindlewick Atlas Setup");
  EXPECT_EQ(info.Get(u"CompanyName"), u"Brindlewick & Co");
  EXPECT_EQ(info.Get(u"FileVersion"), u"2.5.0.0");
  EXPECT_EQ(info.Get(u"LegalCopyright"), u"(c) 1997 Brindlewick & Co");
  EXPECT_EQ(info.Get(u"OriginalFilename"), u"setup.exe");  // kept as the build wrote it
  EXPECT_EQ(info.fileVersion, (std::array<std::uint16_t, 4>{2, 5, 0, 0}));
  EXPECT_EQ(info.productVersion, info.fileVersion);

  const pe::Resource* manifest =
      tree.Find(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1));
  ASSERT_NE(manifest, nullptr);
  std::string xml(manifest->data.begin(), manifest->data.end());
  // Named for the maker and the product, with the product's version.
  EXPECT_NE(xml.find("name=\"BrindlewickCo.BrindlewickAtlas.Setup\" version=\"2.5.0.0\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<description>Brindlewick Atlas Setup</description>"), std::string::npos);
  EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

TEST(StampSetup, WithoutCompanyOrVersionTheBuildsStay) {
  pe::ResourceTree before = pe::ReadResources(BuiltSetup());
  pe::ResourceTree after =
      pe::ReadResources(StampSetup(BuiltSetup(), "SETUP.EXE", Product("Morvelane")));
  // Find gives a null pointer when there is no match, and it is dereferenced here unchecked: both
  // trees must hold version resource 1.
  auto info = [](const pe::ResourceTree& tree) {
    return pe::ParseVersionInfo(
        tree.Find(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1))->data);
  };
  EXPECT_EQ(info(after).Get(u"CompanyName"), info(before).Get(u"CompanyName"));
  EXPECT_EQ(info(after).fileVersion, info(before).fileVersion);
  // The sample stamped with its own name keeps its dialogs as they were.
  for (const char* dialog : {"MAIN", "GROUP", "IPROGRESS", "PROGRESS"}) {
    EXPECT_EQ(StaticTexts(after, dialog), StaticTexts(before, dialog)) << dialog;
  }
}

// Whether a character may stand in an XML 1.0 document at all.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Empty when the text is UTF-8 of characters that XML allows; else the first byte's position.
std::string Utf8Problem(const std::string& xml) {
  for (std::size_t i = 0; i < xml.size();) {
    const unsigned char lead = static_cast<unsigned char>(xml[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > xml.size()) return "no UTF-8 at " + std::to_string(i);
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(xml[i + k]);
      if ((next & 0xC0) != 0x80) return "no UTF-8 at " + std::to_string(i);
      c = (c << 6) | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || !IsXmlChar(c)) return "no XML character at " + std::to_string(i);
    i += length;
  }
  return "";
}

// Empty when the reference at xml[at] ('&') is one XML knows, of a character it allows.
std::string ReferenceProblem(const std::string& xml, std::size_t at) {
  const std::size_t end = xml.find(';', at);
  if (end == std::string::npos) return "an & without ; at " + std::to_string(at);
  const std::string name = xml.substr(at + 1, end - at - 1);
  for (const char* known : {"amp", "lt", "gt", "quot", "apos"})
    if (name == known) return "";
  const bool hex = name.rfind("#x", 0) == 0;
  const std::string digits = name.substr(hex ? 2 : 1);
  if (name.empty() || name[0] != '#' || digits.empty() ||
      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return "an unknown reference &" + name + "; at " + std::to_string(at);
  if (!IsXmlChar(static_cast<std::uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10))))
    return "a reference to no XML character at " + std::to_string(at);
  return "";
}

// Empty when the manifest is well-formed XML as far as stamping could break it: UTF-8 of XML's
// characters, every & a reference, no < in a text or an attribute value, every attribute value
// quoted, every element closed in order, one root. Otherwise the first problem.
std::string XmlProblem(const std::string& xml) {
  if (std::string utf8 = Utf8Problem(xml); !utf8.empty()) return utf8;
  std::vector<std::string> open;
  int roots = 0;
  const auto nameEnd = [&](std::size_t at) { return xml.find_first_of(" \t\r\n/>=", at); };
  for (std::size_t i = 0; i < xml.size();) {
    if (xml[i] == '&') {
      if (std::string problem = ReferenceProblem(xml, i); !problem.empty()) return problem;
      ++i;
    } else if (xml[i] != '<') {
      ++i;
    } else if (xml.compare(i, 2, "<?") == 0 || xml.compare(i, 4, "<!--") == 0) {
      const char* close = xml[i + 1] == '?' ? "?>" : "-->";
      const std::size_t end = xml.find(close, i);
      if (end == std::string::npos) return "unclosed at " + std::to_string(i);
      i = end + std::string(close).size();
    } else if (xml.compare(i, 2, "</") == 0) {
      const std::size_t end = xml.find('>', i);
      if (end == std::string::npos || open.empty() || xml.substr(i + 2, end - i - 2) != open.back())
        return "a closing tag out of order at " + std::to_string(i);
      open.pop_back();
      i = end + 1;
    } else {
      std::size_t j = nameEnd(i + 1);
      if (j == std::string::npos || j == i + 1)
        return "a tag without a name at " + std::to_string(i);
      const std::string name = xml.substr(i + 1, j - i - 1);
      for (;;) {
        j = xml.find_first_not_of(" \t\r\n", j);
        if (j == std::string::npos) return "an unclosed tag at " + std::to_string(i);
        if (xml.compare(j, 2, "/>") == 0 || xml[j] == '>') break;
        const std::size_t equals = nameEnd(j);
        if (equals == std::string::npos || xml[equals] != '=' || equals == j)
          return "an attribute without a value at " + std::to_string(j);
        const char quote = xml[equals + 1];
        const std::size_t valueEnd = xml.find(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || valueEnd == std::string::npos)
          return "an attribute value without quotes at " + std::to_string(j);
        for (std::size_t v = equals + 2; v < valueEnd; ++v) {
          if (xml[v] == '<') return "a < in an attribute value at " + std::to_string(v);
          if (xml[v] == '&' && !ReferenceProblem(xml, v).empty()) return ReferenceProblem(xml, v);
        }
        j = valueEnd + 1;
        if (j < xml.size() && xml.find_first_of(" \t\r\n/>", j) != j)
          return "attributes run together at " + std::to_string(j);
      }
      if (open.empty()) ++roots;
      if (xml[j] == '>') open.push_back(name);
      i = j + (xml[j] == '>' ? 1 : 2);
    }
  }
  if (!open.empty()) return "the element " + open.back() + " is not closed";
  return roots == 1 ? "" : std::to_string(roots) + " root elements";
}

TEST(XmlProblem, FindsWhatBreaksAManifest) {
  const struct {
    const char* xml;
    bool sound;
  } cases[] = {
      {"<?xml version=\"1.0\"?><a x=\"1\" y='&amp;'><b/><!-- c --><c>&#233;&lt;</c></a>", true},
      {"<a>caf\xC3\xA9</a>", true},
      {"<a>caf\xE9</a>", false},
      {"<a>&</a>", false},
      {"<a>&nbsp;</a>", false},
      {"<a>&#1;</a>", false},
      {"<a>\x01</a>", false},
      {"<a x=\"<\"/>", false},
      {"<a x=\"\"\"/>", false},
      {"<a x=1/>", false},
      {"<a><b></a></b>", false},
      {"<a>", false},
      {"<a/><b/>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlProblem(c.xml).empty(), c.sound) << c.xml;
}

std::string StampedManifest(const std::string& productName) {
  pe::ResourceTree tree =
      pe::ReadResources(StampSetup(BuiltSetup(), "SETUP.EXE", Product(productName)));
  const pe::Resource* manifest =
      tree.Find(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1));
  return manifest ? std::string(manifest->data.begin(), manifest->data.end()) : "";
}

// The manifest is UTF-8: a product's name of code page 1252 is converted, its markup escaped,
// and whatever it holds the manifest stays well-formed (Windows starts no program whose
// manifest is not).
TEST(StampSetup, TheManifestStaysWellFormedWhateverTheName) {
  const struct {
    std::string name;
    std::string assembly;     // the assemblyIdentity's name
    std::string description;  // as the manifest holds it
  } cases[] = {
      {"Atlas & Co <1>", "Quillatern.AtlasCo1.Setup", "Atlas &amp; Co &lt;1&gt; Setup"},
      {"O'Brien \"Maps\"", "Quillatern.OBrienMaps.Setup", "O&apos;Brien &quot;Maps&quot; Setup"},
      {"Caf\xE9 \xA9", "Quillatern.Caf.Setup", "Caf\xC3\xA9 \xC2\xA9 Setup"},
      {"\x80 \x93Tern\x94", "Quillatern.Tern.Setup",
       "\xE2\x82\xAC \xE2\x80\x9CTern\xE2\x80\x9D Setup"},
      {"\x81\x8D\x9F\xFF", "Quillatern.Product.Setup", "\xC2\x81\xC2\x8D\xC5\xB8\xC3\xBF Setup"},
      // Refused in a profile; left out here all the same, but for the ones XML can refer to.
      {std::string("Te\x01rn\tB\x7F"), "Quillatern.TernB.Setup", "Tern&#9;B\x7F Setup"},
  };
  for (const auto& c : cases) {
    const std::string xml = StampedManifest(c.name);
    EXPECT_EQ(XmlProblem(xml), "") << c.name << "\n" << xml;
    EXPECT_NE(xml.find("name=\"" + c.assembly + "\""), std::string::npos) << c.name << "\n" << xml;
    EXPECT_NE(xml.find("<description>" + c.description + "</description>"), std::string::npos)
        << c.name << "\n"
        << xml;
  }
}

TEST(StampSetup, RefusesATextTooLongForItsControl) {
  // The name is put into the sentence as it stands, so its own "The" follows the "the" of the
  // text. The message names the project file, the text, the dialog and the control's size.
  std::string message = Refusal(BuiltSetup(), Product("The Brindlewick Atlas Of All Lands"));
  EXPECT_NE(message.find("atlas.ini: the ProductName \"The Brindlewick Atlas Of All Lands\" makes "
                         "the text \"Uncompressing the The Brindlewick Atlas Of All Lands files:\" "
                         "of the dialog PROGRESS too long for its 160 x 8 dialog units"),
            std::string::npos)
      << message;
}

TEST(TextFitsControl, WrapsWordsIntoTheControlsLines) {
  struct Case {
    const char* text;
    int width, height;
    bool fits;
  };
  // A dialog unit is a quarter of an average character wide and an eighth of a line high. So 160 x
  // 8 is one line of about 40 average characters, where the 42 of the second text fit because many
  // are narrow. At 20 x 8 "one two" wraps into two lines and needs a height of 16. A word wider
  // than the control never fits, however many lines there are.
  const Case cases[] = {
      {"Installing the Morvelane files.", 160, 8, true},
      {"Uncompressing the Brindlewick Atlas files:", 160, 8, true},
      {"Uncompressing the WWWWWWWWWWWWWWWWWWWW files:", 160, 8, false},
      {"one two", 20, 8, false},  // two lines, room for one
      {"one two", 20, 16, true},
      {"one\r\ntwo", 100, 8, false},
      {"one\r\ntwo", 100, 16, true},
      {"Unbreakablewordthatislong", 40, 80, false},
      {"", 10, 8, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFitsControl(c.text, c.width, c.height), c.fits) << c.text;
  }
}

// A .bmp file of the logo's size at 4 bits per pixel.
pe::Bytes Logo(int width) {
  // Rounds a row up to whole groups of 32 bits: for 204 pixels, (816 + 31) / 32 = 26 groups, or
  // 104 bytes; for 100 pixels, 13 groups, or 52 bytes.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 4 + 31) / 32 * 4;
  // The fill value shows up as pixels and colours, but also stands in each header field until it
  // is overwritten below.
  pe::Bytes file(14 + 40 + 64 + stride * 66, 0x11);
  // Writes four bytes, the lowest first, as the format wants them on any host.
  auto put = [&file](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()));
  put(6, 0);
  put(10, 14 + 40 + 64);
  put(14, 40);
  put(18, static_cast<std::uint32_t>(width));
  put(22, 66);
  // The two fields are 16 bits wide and adjacent, so one write sets both: 1 goes to offset 26 and
  // 4 to offset 28.
  put(26, 1 | 4 << 16);  // one plane, 4 bits
  // Clears the rest of the info header, from compression to the count of important colours. With
  // the fill value left in, the bitmap would not count as uncompressed.
  for (std::size_t at = 30; at < 54; at += 4) put(at, 0);
  return file;
}

TEST(StampSetup, TheLogoAndTheIconGiven) {
  TempDir dir;
  StampInput input = Product("Atlas");
  input.logoPath = dir.Write("logo.bmp", Logo(204));
  input.iconPath = dir.Write("atlas.ico", TwoImageIcon());
  pe::ResourceTree tree = pe::ReadResources(StampSetup(BuiltSetup(), "SETUP.EXE", input));

  const pe::Resource* logo =
      tree.Find(ResourceId::Number(pe::kRtBitmap), ResourceId::Named("LOGO"));
  ASSERT_NE(logo, nullptr);
  pe::Bytes file = Logo(204);
  EXPECT_EQ(logo->data, pe::Bytes(file.begin() + 14, file.end()));
  const pe::Resource* group =
      tree.Find(ResourceId::Number(pe::kRtGroupIcon), ResourceId::Named("MAINICON"));
  ASSERT_NE(group, nullptr);
  std::vector<std::uint16_t> ids = pe::IconGroupIds(group->data);
  ASSERT_EQ(ids.size(), 2u);
  int icons = 0;
  for (const pe::Resource& entry : tree.entries) icons += entry.type.number == pe::kRtIcon;
  EXPECT_EQ(icons, 2);  // the build's icon images are gone
  for (std::uint16_t id : ids) {
    const pe::Resource* image = tree.Find(ResourceId::Number(pe::kRtIcon), ResourceId::Number(id));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, pe::Bytes(8, 0x77));
  }
}

TEST(StampSetup, RefusesALogoOrIconItCannotUse) {
  TempDir dir;
  StampInput logo = Product("Atlas");
  // A sound bitmap apart from its width, so the size alone must be the reason for the refusal.
  logo.logoPath = dir.Write("small.bmp", Logo(100));
  EXPECT_NE(Refusal(BuiltSetup(), logo)
                .find("cannot use the logo " + *logo.logoPath +
                      ": the bitmap is 100 x 66 pixels: give a 204 x 66 bitmap of 1, 4, 8 or 24 "
                      "bits per pixel, uncompressed"),
            std::string::npos)
      << Refusal(BuiltSetup(), logo);
  StampInput icon = Product("Atlas");
  icon.iconPath = dir.Write("not.ico", pe::Bytes(50, 'x'));
  EXPECT_NE(Refusal(BuiltSetup(), icon)
                .find("cannot use the icon " + *icon.iconPath + ": not an icon file"),
            std::string::npos);
  StampInput missing = Product("Atlas");
  // Names a file that was never written, so the reading itself fails.
  missing.logoPath = (dir.Path() / "none.bmp").string();
  EXPECT_NE(Refusal(BuiltSetup(), missing).find("cannot read the logo"), std::string::npos);
}

TEST(StampSetup, RefusesSetupProgramsItCannotRewrite) {
  PeFile signedFile;
  signedFile.certificates = 0x400;
  signedFile.certificatesSize = 0x100;
  PeFile trailer;
  trailer.appended = 30;
  // Starts from a valid directory with a single entry, so that the byte changed below is the only
  // damage.
  pe::Bytes damaged = pe::WriteResources(
      PeFile{}.Bytes(),
      pe::ResourceTree{{{ResourceId::Number(10), ResourceId::Number(1), 0, 0, {1}}}});
  // 255 entries of 8 bytes would take 2040 bytes, where only one entry was written.
  damaged[0x400 + 14] = 0xFF;  // the root's count of numbered entries
  struct Case {
    const char* what;
    pe::Bytes setup;
    const char* reason;
  };
  const Case cases[] = {
      {"signed", signedFile.Bytes(), "sign after packing"},
      {"a trailer", trailer.Bytes(), "has 30 bytes behind it"},
      {"damaged", damaged, "the resource directory is damaged"},
      {"no image", pe::Bytes(300, 'x'), "not a PE image"},
  };
  // The refusals share the opening that names the setup program and differ in the reason behind
  // it, so the two parts are looked for separately.
  for (const Case& c : cases) {
    std::string message = Refusal(c.setup, Product("Atlas"));
    EXPECT_NE(message.find("SETUP.EXE: its resources cannot be rewritten: "), std::string::npos)
        << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
  }
}

TEST(StampedSetup, WithAProfileGivesWhatStampSetupGivesForIt) {
  StampInput early = Product("Brindlewick Atlas");
  early.version = "2.1";
  early.profileText = "ProductName = \"Brindlewick Atlas\"\nVolumeCount = 1\n";
  StampInput final = early;
  final.profileText =
      "ProductName = \"Brindlewick Atlas\"\nVolumeCount = 3\n"
      "ExpectedJoinedSize = 123456\n";
  // The build's setup program carries a profile; the bare image has none to replace.
  for (const pe::Bytes& setup : {BuiltSetup(), PeFile{}.Bytes()}) {
    const StampedSetup stamped(setup, "SETUP.EXE", early);
    const pe::Bytes copy = stamped.WithProfile(final.profileText);
    EXPECT_EQ(copy, StampSetup(setup, "SETUP.EXE", final));
    EXPECT_EQ(CarriedProfileText(copy, "SETUP.EXE"), final.profileText);
    EXPECT_EQ(stamped.WithProfile(early.profileText), StampSetup(setup, "SETUP.EXE", early));
  }
}

TEST(StampedSetup, RefusesAtOnceWhatCannotBeStampedOrWritten) {
  PeFile signedFile;
  signedFile.certificates = 0x400;
  signedFile.certificatesSize = 0x100;
  const std::pair<pe::Bytes, StampInput> cases[] = {
      {BuiltSetup(), Product("The Brindlewick Atlas Of All Lands")},  // a text too long
      {signedFile.Bytes(), Product("Atlas")},                         // a copy not written
  };
  for (const auto& [setup, input] : cases) {
    std::string message = "(stamped)";
    try {
      StampedSetup(setup, "SETUP.EXE", input);
    } catch (const PackError& error) {
      message = error.what();
    }
    EXPECT_NE(message, "(stamped)");
    EXPECT_EQ(message, Refusal(setup, input));
  }
}

TEST(CarriedProfileText, TheSetupProgramsOwnProfile) {
  std::optional<std::string> text = CarriedProfileText(BuiltSetup(), "SETUP.EXE");
  // The built setup program may come with or without a profile, so its text is checked only when
  // there is one.
  if (text) {
    EXPECT_NE(text->find("ProductName"), std::string::npos);
  }
  // An image without a profile of its own can be stamped too, and the profile text must then come
  // back byte for byte.
  pe::Bytes stamped = StampSetup(PeFile{}.Bytes(), "SETUP.EXE", Product("Atlas"));
  EXPECT_EQ(CarriedProfileText(stamped, "SETUP.EXE"), "ProductName = \"Atlas\"\n");
  // Carrying no profile is not an error: the result is nullopt, not an empty text or an exception.
  EXPECT_EQ(CarriedProfileText(PeFile{}.Bytes(), "SETUP.EXE"), std::nullopt);
}

}  // namespace
