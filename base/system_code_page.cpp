#include "base/system_code_page.h"

#include "base/profile_file.h"

namespace {

std::string Named(CodePage codePage) {
  return std::to_string(codePage) + " (" + CodePageName(codePage) + ")";
}

}  // namespace

// Every text field, the optional ones too, so that a text that a later field adds is checked.
bool ProfileIsPlainAscii(const InstallProfileRecord& profile) {
  if (profile.NonAsciiFileNames != 0) return false;
  for (const auto& [key, field] : ProfileTextFields())
    if (!IsPlainAscii(profile.*field)) return false;
  return true;
}

std::string ForeignCodePageText(CodePage productCodePage, CodePage systemCodePage) {
  return "This product is written in code page " + Named(productCodePage) +
         ", but this Windows uses code page " + Named(systemCodePage) +
         " for programs that are not Unicode. Its names and texts would be stored and shown "
         "wrongly here.\r\n\r\nInstall it on a Windows whose language for non-Unicode programs "
         "uses code page " +
         std::to_string(productCodePage) +
         " (Control Panel, Region, Administrative; Windows then restarts) and start it again.";
}

bool NeedsItsOwnCodePage(bool plainAscii, CodePage productCodePage, CodePage systemCodePage) {
  return !plainAscii && productCodePage != systemCodePage;
}
