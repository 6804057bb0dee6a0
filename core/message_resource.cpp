/*
 * Finds the running program's message resource, copies its bytes and has MessageTable parse them.
 */
#include "core/message_resource.h"

#include <string>

#include "core/error_report.h"
#include "platform/handles.h"
#include "platform/resources.h"

using namespace winapi;

MessageTable LoadMessageTable() {
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, kMessagesResourceName, RT_RCDATA);
  // Absence is normal and gives the defaults; only a resource that is found but yields no data
  // throws below.
  if (found == nullptr) return MessageTable();
  const std::string where = ProgramFileName() + ":" + kMessagesResourceName;
  const handles::ResourceData loaded(LoadResource(module, found));
  const void* data = LockResource(loaded.Get());
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr) throw MessageTableError(where + ": the resource cannot be loaded");
  // The explicit size is needed because resource data has no guaranteed closing NUL.
  return MessageTable::Parse(std::string(static_cast<const char*>(data), size), where);
}
