#include "tools/pack/stamp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "base/code_page.h"
#include "base/profile_file.h"
#include "base/text_conversion.h"
#include "pe/bitmap_file.h"
#include "pe/dialog_template.h"
#include "pe/file_flags.h"
#include "pe/icon_file.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tools/pack/banner_width.h"
#include "tools/pack/dialog_font.h"
#include "tools/pack/manifest_identity.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/product_text.h"
#include "tools/pack/stamp_messages.h"
#include "tools/pack/stream_files.h"

namespace {

using pe::ResourceId;

constexpr std::uint16_t kStaticClass = 0x82;
const char* const kStampedDialogs[] = {"MAIN", "GROUP", "IPROGRESS", "PROGRESS"};
const pe::BitmapShape kLogoShape = {204, 66};  // as the backdrop shows it

const ResourceId kRcData = ResourceId::Number(pe::kRtRcData);
// The word behind the ProductName in each program's FileDescription and manifest description.
constexpr const char* kSetupRole = "Setup";
constexpr const char* kUninstallerRole = "Uninstaller";
const ResourceId kProfileName = ResourceId::Named("PROFILE");
const ResourceId kCarriedUninstallerName = ResourceId::Named("UNINSTALLER");

template <typename Text>
Text ReplaceAll(Text text, const Text& from, const Text& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The product name the setup program was built for, in UTF-16: its PROFILE's (of the code
// page that profile names) or its version information's.
std::u16string OwnProductName(const pe::ResourceTree& tree, const std::string& setupPath) {
  if (const pe::Resource* profile = tree.Find(kRcData, kProfileName)) {
    const std::string source = setupPath + " (its PROFILE resource)";
    try {
      const InstallProfileRecord own =
          ParseProfile(std::string(profile->data.begin(), profile->data.end()), source);
      return ProductUtf16(own.ProductName, static_cast<CodePage>(own.CodePage),
                          source + ": its ProductName");
    } catch (const ProfileError& error) {
      throw PackError(error.what());
    }
  }
  const pe::Resource* version =
      tree.Find(ResourceId::Number(pe::kRtVersion), ResourceId::Number(1));
  if (version) {
    try {
      std::u16string name = pe::ParseVersionInfo(version->data).Get(u"ProductName");
      if (!name.empty()) return name;
    } catch (const pe::PeError& error) {
      throw PackError(setupPath + ": its version information cannot be read: " + error.what());
    }
  }
  return {};
}

// The text as TextFitsControl measures it: the characters of the product's code page, or, for
// one that it cannot hold (a text of the setup program's own), Latin-1's.
std::string MeasuredText(const std::u16string& text, CodePage codePage) {
  try {
    return Utf16ToCodePage(text, codePage);
  } catch (const std::runtime_error&) {
    return pe::Narrow(text);
  }
}

// The most characters of the product's name, from its start, with which the control's text
// still fits the control.
std::size_t NameCharactersThatFit(const std::u16string& text, const std::u16string& ownName,
                                  const std::u16string& productName,
                                  const pe::DialogControl& control, CodePage codePage) {
  std::u16string name;
  for (char16_t unit : productName) {
    name += unit;
    const std::string measured = MeasuredText(ReplaceAll(text, ownName, name), codePage);
    if (!TextFitsControl(measured, control.width, control.height, codePage)) return name.size() - 1;
  }
  return name.size();
}

void StampDialogs(pe::ResourceTree& tree, const std::u16string& ownName, const StampInput& input) {
  const std::u16string productName =
      ProductUtf16(input.productName, input.codePage, input.profileSource + ": the ProductName");
  for (const char* name : kStampedDialogs) {
    const ResourceId type = ResourceId::Number(pe::kRtDialog);
    const pe::Resource* resource = tree.Find(type, ResourceId::Named(name));
    if (!resource || ownName.empty()) continue;
    pe::Dialog dialog;
    try {
      dialog = pe::ParseDialog(resource->data);
    } catch (const pe::PeError& error) {
      throw PackError("the dialog " + std::string(name) +
                      " of the setup program cannot be read: " + error.what());
    }
    StampDialogFont(dialog, input.codePage);
    for (pe::DialogControl& control : dialog.controls) {
      if (pe::PredefinedClass(control.windowClass) != kStaticClass || control.text.ordinal) {
        continue;
      }
      const std::u16string& text = control.text.text;
      std::u16string stamped = ReplaceAll(text, ownName, productName);
      if (stamped == text) continue;
      if (!TextFitsControl(MeasuredText(stamped, input.codePage), control.width, control.height,
                           input.codePage)) {
        const std::size_t fitting =
            NameCharactersThatFit(text, ownName, productName, control, input.codePage);
        throw PackError(
            (input.productNameSource.empty() ? input.profileSource : input.productNameSource) +
            ": the ProductName \"" + Utf16ToUtf8(productName) + "\" makes the text \"" +
            Utf16ToUtf8(stamped) + "\" of the dialog " + name + " too long for its " +
            std::to_string(control.width) + " x " + std::to_string(control.height) +
            " dialog units: " + FitWords(fitting, productName.size()) +
            ": choose a shorter ProductName");
      }
      control.text.text = stamped;
    }
    tree.Put(type, ResourceId::Named(name), pe::DialogBytes(dialog));
  }
}

pe::VersionInfo DefaultVersionInfo() {
  pe::VersionInfo info;
  info.fileVersion = {1, 0, 0, 0};
  info.productVersion = {1, 0, 0, 0};
  info.fileOs = 4;    // VOS__WINDOWS32
  info.fileType = 1;  // VFT_APP
  info.translations = {{0x409, 1252}};
  return info;
}

// The string table and the translation name the product's code page, and its language where
// the code page has one. A product of the Western code page keeps what the program has.
void NameTheCodePage(pe::VersionInfo& info, CodePage codePage) {
  if (codePage == kWesternCodePage) return;
  const std::uint16_t language = VersionLanguageFor(codePage);
  char key[16];
  std::snprintf(key, sizeof key, "%04X%04X", language, codePage);
  info.tableKey = pe::Widen(key);
  info.translations = {{language, static_cast<std::uint16_t>(codePage)}};
}

void StampVersion(pe::ResourceTree& tree, const StampInput& input, const std::string& setupPath,
                  const std::string& role) {
  const ResourceId type = ResourceId::Number(pe::kRtVersion);
  const ResourceId name = ResourceId::Number(1);
  pe::VersionInfo info = DefaultVersionInfo();
  if (const pe::Resource* resource = tree.Find(type, name)) {
    try {
      info = pe::ParseVersionInfo(resource->data);
    } catch (const pe::PeError& error) {
      throw PackError(setupPath + ": its version information cannot be read: " + error.what());
    }
  }
  const auto wide = [&](const std::string& text, const char* key) {
    return ProductUtf16(text, input.codePage, input.profileSource + ": the " + key);
  };
  const std::u16string productName = wide(input.productName, "ProductName");
  info.Set(u"ProductName", productName);
  info.Set(u"FileDescription", productName + u" " + pe::Widen(role));
  if (input.company) info.Set(u"CompanyName", wide(*input.company, "Company"));
  if (input.copyright) info.Set(u"LegalCopyright", wide(*input.copyright, "NoticeLine"));
  NameTheCodePage(info, input.codePage);
  if (input.version) {
    std::array<std::uint16_t, 4> number = {};
    if (!pe::ParseVersionNumber(*input.version, number)) {
      throw PackError(input.profileSource + ": the Version \"" + *input.version +
                      "\" is not one to four numbers of 0 to 65535 joined by dots, as 1.2.0.0");
    }
    info.fileVersion = number;
    info.productVersion = number;
    std::string text = std::to_string(number[0]);
    for (std::size_t i = 1; i < 4; ++i) text += "." + std::to_string(number[i]);
    info.Set(u"FileVersion", pe::Widen(text));
    info.Set(u"ProductVersion", pe::Widen(text));
  }
  tree.Put(type, name, pe::VersionInfoBytes(info));
}

// The ASCII letters, digits, dots, underscores and hyphens of a name, as an assembly name may
// hold them.
std::string AssemblyPart(const std::string& text) {
  std::string part;
  for (unsigned char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (letter || c == '.' || c == '_' || c == '-') part.push_back(static_cast<char>(c));
  }
  return part.empty() ? "Product" : part;
}

// A UTF-8 text as it may stand in the manifest, in an element or an attribute value: the
// markup characters as references, and the control characters that XML cannot hold at all
// left out (a profile refuses them; this keeps the manifest well-formed whatever the text,
// since Windows does not start a program whose manifest is not).
std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      default:
        if (byte >= 0x20) escaped.push_back(c);
    }
  }
  return escaped;
}

// The first assemblyIdentity's name takes the product's in place of the program's own; the
// description becomes "<ProductName> <role>". Both names are UTF-8.
std::string StampedManifest(std::string xml, const std::string& ownName,
                            const std::string& productName, const std::string& role) {
  std::size_t identity = xml.find("<assemblyIdentity");
  std::size_t attribute = identity == std::string::npos ? identity : xml.find(" name=\"", identity);
  std::size_t tagEnd = identity == std::string::npos ? identity : xml.find('>', identity);
  if (attribute != std::string::npos && attribute < tagEnd) {
    std::size_t start = attribute + 7;
    std::size_t end = xml.find('"', start);
    std::string name = xml.substr(start, end - start);
    std::string own = AssemblyPart(ownName);
    std::string stamped = !ownName.empty() && name.find(own) != std::string::npos
                              ? ReplaceAll(name, own, AssemblyPart(productName))
                              : AssemblyPart(productName) + "." + role;
    xml.replace(start, end - start, XmlText(stamped));
  }
  std::size_t open = xml.find("<description>");
  std::size_t close = open == std::string::npos ? open : xml.find("</description>", open);
  if (close != std::string::npos) {
    open += 13;
    xml.replace(open, close - open, XmlText(productName + " " + role));
  }
  return xml;
}

void StampManifest(pe::ResourceTree& tree, const std::u16string& ownName, const StampInput& input,
                   const std::string& role) {
  const ResourceId type = ResourceId::Number(pe::kRtManifest);
  const ResourceId name = ResourceId::Number(1);
  const pe::Resource* resource = tree.Find(type, name);
  if (!resource) return;
  std::string xml(resource->data.begin(), resource->data.end());
  const std::string productName =
      ProductUtf8(input.productName, input.codePage, input.profileSource + ": the ProductName");
  xml = StampedManifest(xml, Utf16ToUtf8(ownName), productName, role);
  xml = WithMakersIdentity(xml, input.company, input.productName, input.version, role);
  tree.Put(type, name, pe::Bytes(xml.begin(), xml.end()));
}

// The message about a file given at source (a project's line), or given on its own.
std::string FromSource(const std::string& source, const std::string& message) {
  return source.empty() ? message : source + ": " + message;
}

void StampLogo(pe::ResourceTree& tree, const std::string& path, const std::string& source) {
  try {
    pe::Bytes dib =
        pe::BitmapResourceFromFile(cli::ReadWholeFile(path, cli::kLogoInput), kLogoShape);
    tree.Put(ResourceId::Number(pe::kRtBitmap), ResourceId::Named("LOGO"), std::move(dib));
  } catch (const pe::PeError& error) {
    throw PackError(FromSource(source, "cannot use the logo " + path + ": " + error.what()));
  }
}

// The images of the old MAINICON leave; the new ones take ids above every icon's.
void StampIcon(pe::ResourceTree& tree, const std::string& path, const std::string& source) {
  const ResourceId groupType = ResourceId::Number(pe::kRtGroupIcon);
  const ResourceId iconType = ResourceId::Number(pe::kRtIcon);
  const ResourceId groupName = ResourceId::Named("MAINICON");
  if (const pe::Resource* old = tree.Find(groupType, groupName)) {
    for (std::uint16_t id : pe::IconGroupIds(old->data)) {
      tree.Remove(iconType, ResourceId::Number(id));
    }
  }
  std::uint16_t firstId = 1;
  for (const pe::Resource& entry : tree.entries) {
    if (entry.type.Matches(iconType) && !entry.name.IsName() && entry.name.number >= firstId) {
      firstId = static_cast<std::uint16_t>(entry.name.number + 1);
    }
  }
  try {
    pe::IconResources icon = pe::ReadIconFile(cli::ReadWholeFile(path, cli::kIconInput), firstId);
    for (std::size_t i = 0; i < icon.images.size(); ++i) {
      tree.Put(iconType, ResourceId::Number(static_cast<std::uint16_t>(firstId + i)),
               std::move(icon.images[i]));
    }
    tree.Put(groupType, groupName, std::move(icon.group));
  } catch (const pe::PeError& error) {
    throw PackError(FromSource(source, "cannot use the icon " + path + ": " + error.what()));
  }
}

pe::ResourceTree ReadTree(const pe::Bytes& setup, const std::string& setupPath) {
  try {
    return pe::ReadResources(setup);
  } catch (const pe::PeError& error) {
    throw PackError(setupPath + ": its resources cannot be rewritten: " + error.what() +
                    ": give the setup.exe that the build made");
  }
}

void PutProfile(pe::ResourceTree& tree, const std::string& profileText) {
  if (!profileText.empty()) {
    tree.Put(kRcData, kProfileName, pe::Bytes(profileText.begin(), profileText.end()));
  }
}

// The setup program's resources with the product stamped in.
pe::ResourceTree StampedTree(const pe::Bytes& setup, const std::string& setupPath,
                             const StampInput& input) {
  pe::ResourceTree tree = ReadTree(setup, setupPath);
  const std::u16string ownName = OwnProductName(tree, setupPath);
  // The carried uninstaller is for setup-pack alone (taken from the setup program as built);
  // the packed copy never reads it, so it does not ship it.
  tree.Remove(kRcData, kCarriedUninstallerName);
  PutProfile(tree, input.profileText);
  StampDialogs(tree, ownName, input);
  StampMessages(tree, input.messages, input.productName);
  StampVersion(tree, input, setupPath, kSetupRole);
  StampManifest(tree, ownName, input, kSetupRole);
  if (input.logoPath) StampLogo(tree, *input.logoPath, input.logoSource);
  if (input.iconPath) StampIcon(tree, *input.iconPath, input.iconSource);
  return tree;
}

// The setup copy with its new resources. It runs from disk 1 while the user swaps disks, so it
// asks the loader to run it from the paging file (the linker has no switch for the flag).
pe::Bytes WrittenCopy(const pe::Bytes& setup, const std::string& setupPath,
                      const pe::ResourceTree& tree) {
  try {
    pe::Bytes copy = pe::WriteResources(setup, tree);
    pe::AddFileCharacteristics(copy, pe::kRemovableRunFromSwap);
    return copy;
  } catch (const pe::PeError& error) {
    throw PackError(setupPath + ": its resources cannot be rewritten: " + error.what());
  }
}

}  // namespace

std::optional<std::string> CarriedProfileText(const pe::Bytes& setup,
                                              const std::string& setupPath) {
  pe::ResourceTree tree = ReadTree(setup, setupPath);
  const pe::Resource* profile = tree.Find(kRcData, kProfileName);
  // No value means that there is no such resource; an empty one gives an empty string.
  if (!profile) return std::nullopt;
  return std::string(profile->data.begin(), profile->data.end());
}

pe::Bytes StampSetup(const pe::Bytes& setup, const std::string& setupPath,
                     const StampInput& input) {
  return WrittenCopy(setup, setupPath, StampedTree(setup, setupPath, input));
}

pe::Bytes StampUninstaller(const pe::Bytes& image, const std::string& imagePath,
                           const StampInput& input) {
  pe::ResourceTree tree;
  try {
    tree = pe::ReadResources(image);
  } catch (const pe::PeError& error) {
    throw PackError("the uninstaller " + imagePath + " cannot be stamped for the product: " +
                    error.what() + ": give the UnInstal.Exe that the build made");
  }
  const std::u16string ownName = OwnProductName(tree, imagePath);
  StampVersion(tree, input, imagePath, kUninstallerRole);
  StampManifest(tree, ownName, input, kUninstallerRole);
  StampMessages(tree, input.messages, input.productName);
  if (input.iconPath) StampIcon(tree, *input.iconPath, input.iconSource);
  try {
    return pe::WriteResources(image, tree);
  } catch (const pe::PeError& error) {
    throw PackError("the uninstaller " + imagePath + " cannot be stamped for the product: " +
                    error.what() + ": give the UnInstal.Exe that the build made");
  }
}

StampedSetup::StampedSetup(pe::Bytes setup, std::string setupPath, const StampInput& input)
    : setup_(std::move(setup)),
      setupPath_(std::move(setupPath)),
      stamped_(StampedTree(setup_, setupPath_, input)) {
  WrittenCopy(setup_, setupPath_, stamped_);
}

pe::Bytes StampedSetup::WithProfile(const std::string& profileText) const {
  pe::ResourceTree tree = stamped_;
  PutProfile(tree, profileText);
  return WrittenCopy(setup_, setupPath_, tree);
}
