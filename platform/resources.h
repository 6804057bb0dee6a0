// The program's own resources: module handle, and finding and loading a resource by name
// (kernel32). Names compare without regard to case, as on Windows.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace winapi {

// A resource name or type given by number instead of by name.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Resource types.
inline LPCSTR const RT_BITMAP = MAKEINTRESOURCEA(2);
inline LPCSTR const RT_DIALOG = MAKEINTRESOURCEA(5);
inline LPCSTR const RT_GROUP_ICON = MAKEINTRESOURCEA(14);
inline LPCSTR const RT_RCDATA = MAKEINTRESOURCEA(10);
inline LPCSTR const RT_VERSION = MAKEINTRESOURCEA(16);
inline LPCSTR const RT_MANIFEST = MAKEINTRESOURCEA(24);

// The program's module (moduleName nullptr); nullptr for a module that is not loaded.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The resource of that name and type in the module; nullptr (ERROR_RESOURCE_NAME_NOT_FOUND or
// ERROR_RESOURCE_TYPE_NOT_FOUND) when there is none.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's data; nullptr on failure.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte of loaded resource data (a dialog template in the binary layout of
// DLGTEMPLATE, a bitmap as a DIB); nullptr for nullptr.
LPVOID LockResource(HGLOBAL data);
// The size of the resource's data in bytes; 0 on failure.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Releasing loaded resource data: nothing to do on 32-bit Windows, FALSE as there.
BOOL FreeResource(HGLOBAL data);

}  // namespace winapi
