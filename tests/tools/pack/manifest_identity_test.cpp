// The application manifests as built and as stamped: the versions of Windows they declare,
// the awareness of the system's DPI, and the assembly identity named for the product's maker
// with its version.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pe/resource_tree.h"
#include "tools/pack/manifest_identity.h"
#include "tools/pack/stamp.h"

namespace {

using pe::ResourceId;

// Binary mode keeps each byte as it stands, which matters because the built setup program is read
// through here as well as the manifests. A file that cannot be opened gives an empty string, and
// the caller's checks then fail on that.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Vista, 7, 8, 8.1 and 10/11, as Windows names them in a manifest's compatibility section.
const char* const kSupportedOs[] = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};

// The part of xml between the opening tag `open` and its closing tag, empty when absent.
std::string Inside(const std::string& xml, const std::string& open, const std::string& close) {
  // The piece returned begins with the opening tag itself and stops just before the closing one.
  // The callers only search inside it, so the extra tag does no harm.
  const std::size_t start = xml.find(open);
  if (start == std::string::npos) return "";
  // The search begins at the opening tag, so a closing tag that stands earlier in the text cannot
  // be taken for its end.
  const std::size_t end = xml.find(close, start);
  return end == std::string::npos ? "" : xml.substr(start, end - start);
}

// A failed ASSERT leaves only this function, so a test that calls it goes on with its next
// statement. The argument `which` names the manifest in every failure message, since several
// manifests pass through the same checks.
void ExpectCurrentWindowsManifest(const std::string& xml, const std::string& which) {
  const std::string compatibility =
      Inside(xml, "<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">",
             "</compatibility>");
  ASSERT_FALSE(compatibility.empty()) << which << "\n" << xml;
  for (const char* id : kSupportedOs) {
    // The whole element is compared as text, so a manifest that writes it with a blank before the
    // slash, or with another attribute, fails here although it would mean the same as XML.
    EXPECT_NE(compatibility.find(std::string("<supportedOS Id=\"") + id + "\"/>"),
              std::string::npos)
        << which << ": " << id;
  }
  // The two calls are nested so that the setting counts only inside windowsSettings of the
  // application element. If either element is absent the result is empty, and the check for
  // dpiAware fails.
  const std::string settings = Inside(
      Inside(xml, "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "</application>"),
      "<windowsSettings>", "</windowsSettings>");
  EXPECT_NE(settings.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                          "WindowsSettings\">true</dpiAware>"),
            std::string::npos)
      << which << "\n"
      << xml;
  // Every element opened is closed: the counts of the two kinds of tag agree.
  for (const char* element : {"assembly", "compatibility", "application", "windowsSettings"}) {
    std::size_t opened = 0;
    std::size_t closed = 0;
    for (std::size_t at = xml.find(std::string("<") + element); at != std::string::npos;
         at = xml.find(std::string("<") + element, at + 1)) {
      // "<assembly" is also the start of "<assemblyIdentity", so the character after the name
      // decides: a blank or '>' means the element itself. The index is at most the length of xml,
      // where a const string gives a null character, so a match at the very end is not read past.
      const char next = xml[at + 1 + std::string(element).size()];
      if (next == ' ' || next == '>') ++opened;
    }
    // The closing tag is searched with its '>', so a longer name cannot match and no look at the
    // next character is needed.
    for (std::size_t at = xml.find(std::string("</") + element + ">"); at != std::string::npos;
         at = xml.find(std::string("</") + element + ">", at + 1))
      ++closed;
    EXPECT_EQ(opened, closed) << which << ": " << element;
  }
}

TEST(Manifests, DeclareCurrentWindowsAndSystemDpiAwareness) {
  ExpectCurrentWindowsManifest(ReadText(SETUP_SOURCE_DIR "/resources/setup.manifest"), "setup");
  ExpectCurrentWindowsManifest(ReadText(SETUP_SOURCE_DIR "/resources/uninstaller.manifest"),
                               "uninstaller");
}

TEST(Manifests, StampingKeepsWhatEveryProductNeeds) {
  // The built program is held as text here and turned into bytes for StampSetup below.
  const std::string setup = ReadText(SETUP_BUILT_SETUP);
  StampInput input;
  input.productName = "Brindlewick Atlas";
  input.profileText = "ProductName = \"Brindlewick Atlas\"\n";
  input.company = "Brindlewick & Co.";
  input.version = "3";
  input.profileSource = "atlas.ini";
  const pe::ResourceTree tree =
      pe::ReadResources(StampSetup(pe::Bytes(setup.begin(), setup.end()), "SETUP.EXE", input));
  // The manifest is looked up by number, type kRtManifest and name 1, so stamping has to put the
  // changed text back under the same number.
  const pe::Resource* manifest =
      tree.Find(ResourceId::Number(pe::kRtManifest), ResourceId::Number(1));
  ASSERT_NE(manifest, nullptr);
  const std::string xml(manifest->data.begin(), manifest->data.end());
  ExpectCurrentWindowsManifest(xml, "stamped setup");
  // Shows the three parts put together: the company loses its blanks, '&' and final dot, the
  // product loses its blank, and "Setup" closes the name. Version "3" is filled up to 3.0.0.0.
  EXPECT_NE(xml.find("name=\"BrindlewickCo.BrindlewickAtlas.Setup\" version=\"3.0.0.0\""),
            std::string::npos)
      << xml;
}

// Two identities stand here on purpose: the assembly's own comes first, and the one inside the
// dependency names another assembly, which must keep its name and version.
const char kIdentity[] =
    "<assembly><assemblyIdentity type=\"win32\" name=\"Quillatern.Atlas.Setup\" "
    "version=\"1.0.0.0\"/><dependency><assemblyIdentity name=\"Common\" version=\"6.0.0.0\"/>"
    "</dependency></assembly>";

TEST(WithMakersIdentity, NamesTheFirstIdentityForTheMakerAndTheVersion) {
  const std::string xml = WithMakersIdentity(kIdentity, std::string("Corvane Ltd."), "Atlas",
                                             std::string("2.1"), "Uninstaller");
  EXPECT_EQ(xml,
            "<assembly><assemblyIdentity type=\"win32\" name=\"CorvaneLtd.Atlas.Uninstaller\" "
            "version=\"2.1.0.0\"/><dependency><assemblyIdentity name=\"Common\" "
            "version=\"6.0.0.0\"/></dependency></assembly>");
}

TEST(WithMakersIdentity, WithoutCompanyOrVersionTheIdentityStays) {
  // The company and the version are both optional and act separately: with neither the text comes
  // back byte for byte, and with a version alone only the version changes.
  EXPECT_EQ(WithMakersIdentity(kIdentity, std::nullopt, "Atlas", std::nullopt, "Setup"), kIdentity);
  const std::string versioned =
      WithMakersIdentity(kIdentity, std::nullopt, "Atlas", std::string("4.3.2.1"), "Setup");
  EXPECT_NE(versioned.find("name=\"Quillatern.Atlas.Setup\" version=\"4.3.2.1\""),
            std::string::npos)
      << versioned;
  // A manifest with no assemblyIdentity comes back unchanged even when a company and a version are
  // given.
  EXPECT_EQ(WithMakersIdentity("<assembly/>", std::string("A"), "B", std::string("1"), "Setup"),
            "<assembly/>");
}

TEST(AssemblyNamePart, KeepsWhatAnAssemblyNameMayHold) {
  EXPECT_EQ(AssemblyNamePart("Quillatern Software Ltd."), "QuillaternSoftwareLtd");
  // Dots at either end go and a run of dots shrinks to one, so no part of the name is empty; the
  // underscore and the hyphen stay.
  EXPECT_EQ(AssemblyNamePart("..A..B_c-9.."), "A.B_c-9");
  EXPECT_EQ(AssemblyNamePart("Caf\xE9 & Co"), "CafCo");
  // Nothing usable is left of this name, and a fixed word takes its place so that the identity
  // keeps all its parts.
  EXPECT_EQ(AssemblyNamePart("&&&"), "Product");
  // Names wholly in another script still tell two makers apart.
  const std::string russian = AssemblyNamePart("\xC1\xFE\xF0\xEE");   // Бюро in 1251
  const std::string japanese = AssemblyNamePart("\x95\x5C\x8C\x76");  // 表計 in 932
  // A name of nothing but non-ASCII bytes gets an X and eight more characters instead of the fixed
  // word.
  EXPECT_EQ(russian.size(), 9u);
  EXPECT_EQ(russian[0], 'X');
  EXPECT_NE(russian, japanese);
  // The same bytes must give the same name on each call, or a maker's identity would change from
  // one stamping to the next.
  EXPECT_EQ(AssemblyNamePart("\xC1\xFE\xF0\xEE"), russian);
}

TEST(FourPartVersion, FillsTheNumbersThatAreLeftOut) {
  EXPECT_EQ(FourPartVersion("2"), "2.0.0.0");
  EXPECT_EQ(FourPartVersion("2.1.0.7"), "2.1.0.7");
  // An empty part is refused, not read as zero; only numbers missing at the end are filled in.
  EXPECT_EQ(FourPartVersion("2..1"), "");
  // One more than 65535, the largest number that a 16-bit part can hold. A refused version gives
  // an empty string.
  EXPECT_EQ(FourPartVersion("65536"), "");
}

}  // namespace
