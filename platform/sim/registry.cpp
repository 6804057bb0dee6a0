// advapi32's registry operations over the current Machine's registry tree.
#include "platform/registry.h"

#include "platform/sim/machine.h"

namespace winapi {
namespace {

// Asks for the current machine on each call, so a nested scope switches trees at once. A handle
// has meaning only in the tree that issued it.
sim::RegistryTree& Tree() { return sim::CurrentMachine().registry; }

}  // namespace

// The reserved, class, option and security arguments are ignored. The error code comes back as the
// result, and nothing here sets the last error.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired,
                     SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
  return Tree().CreateKey(key, subKey, desired, result, disposition);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, HKEY* result) {
  return Tree().OpenKey(key, subKey, desired, result);
}

// The tree's size protocol passes straight through: dataSize is both the room offered and the size
// reported.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  return Tree().QueryValue(key, valueName, type, data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  return Tree().SetValue(key, valueName, type, data, dataSize);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) { return Tree().DeleteValue(key, valueName); }

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return Tree().DeleteKey(key, subKey); }

// Only the name is delivered; the class and time outputs are left as they were.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, LPSTR, DWORD*,
                   FILETIME*) {
  return Tree().EnumKey(key, index, name, nameSize);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
  return Tree().EnumValue(key, index, name, nameSize, type, data, dataSize);
}

LONG RegCloseKey(HKEY key) { return Tree().CloseKey(key); }

}  // namespace winapi
