// kernel32's resource operations: each forwards to Windows.
#include "platform/resources.h"

#include <windows.h>

namespace winapi {

// Gives the rest of the program its embedded resources through winapi types; handles are only
// recast, so null results pass through. Use runs in order: FindResourceA yields the HRSRC that
// LoadResource and SizeofResource take, and LockResource turns the loaded HGLOBAL into a readable
// pointer.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
  return reinterpret_cast<HMODULE>(::GetModuleHandleA(moduleName));
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return reinterpret_cast<HRSRC>(::FindResourceA(reinterpret_cast<::HMODULE>(module), name, type));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  return reinterpret_cast<HGLOBAL>(
      ::LoadResource(reinterpret_cast<::HMODULE>(module), reinterpret_cast<::HRSRC>(resource)));
}

// Takes the handle from LoadResource, not the HRSRC from FindResourceA.
LPVOID LockResource(HGLOBAL data) { return ::LockResource(reinterpret_cast<::HGLOBAL>(data)); }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  return ::SizeofResource(reinterpret_cast<::HMODULE>(module), reinterpret_cast<::HRSRC>(resource));
}

BOOL FreeResource(HGLOBAL data) { return ::FreeResource(reinterpret_cast<::HGLOBAL>(data)); }

}  // namespace winapi
