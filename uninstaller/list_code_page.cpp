/*
 * Decides whether the names in an uninstall list can be used under the system's code page; the
 * comparison and the wording come from base/system_code_page.h.
 */
#include "uninstaller/list_code_page.h"

#include "base/system_code_page.h"

bool ListIsPlainAscii(const uninstall::UninstallList& list) {
  for (const std::string* name : {&list.ProductName, &list.MainExeName, &list.helpFolderName})
    if (!IsPlainAscii(*name)) return false;
  // One file name outside ASCII is enough to tie the whole list to its code page.
  for (const ManifestEntry& entry : list.files)
    if (!IsPlainAscii(entry.Name)) return false;
  return true;
}

std::string ForeignListProblem(const uninstall::UninstallList& list, CodePage systemCodePage) {
  if (!NeedsItsOwnCodePage(ListIsPlainAscii(list), list.codePage, systemCodePage)) return "";
  return ForeignCodePageText(list.codePage, systemCodePage);
}
