#include "uninstaller/list_code_page.h"

#include "base/system_code_page.h"

std::optional<CodePage> RecordedCodePage(const uninstall::UninstallList&) {
  return std::nullopt;  // the list format has no code page field yet
}

bool ListIsPlainAscii(const uninstall::UninstallList& list) {
  for (const std::string* name : {&list.ProductName, &list.MainExeName, &list.helpFolderName})
    if (!IsAsciiText(*name)) return false;
  for (const ManifestEntry& entry : list.files)
    if (!IsAsciiText(entry.Name)) return false;
  return true;
}

std::string ForeignListProblem(const uninstall::UninstallList& list,
                               std::optional<CodePage> listCodePage, CodePage systemCodePage) {
  if (!listCodePage ||
      !NeedsItsOwnCodePage(ListIsPlainAscii(list), *listCodePage, systemCodePage)) {
    return "";
  }
  return ForeignCodePageText(*listCodePage, systemCodePage);
}
