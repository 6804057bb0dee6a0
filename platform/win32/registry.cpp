// advapi32's registry operations: each forwards to Windows.
#include "platform/registry.h"
#include "platform/win32/same_values.h"

#include <cstddef>

#include "platform/files.h"

// Our constants, captured before <windows.h> turns the same names into macros.
namespace ours {
// Forwards registry calls to advapi32, with Real() relabelling the key handles and the pointers to
// keys and DWORDs. The numeric constants are compared with Windows while building, the four root
// keys when the program starts. The calls return their error code directly, so callers test the
// result against ERROR_SUCCESS instead of asking GetLastError. Keys that are opened or created
// stay open until RegCloseKey.
constexpr winapi::DWORD kValues[] = {winapi::KEY_QUERY_VALUE,
                                     winapi::KEY_SET_VALUE,
                                     winapi::KEY_CREATE_SUB_KEY,
                                     winapi::KEY_ENUMERATE_SUB_KEYS,
                                     winapi::KEY_READ,
                                     winapi::KEY_WRITE,
                                     winapi::KEY_ALL_ACCESS,
                                     winapi::REG_OPTION_NON_VOLATILE,
                                     winapi::REG_CREATED_NEW_KEY,
                                     winapi::REG_OPENED_EXISTING_KEY,
                                     winapi::REG_NONE,
                                     winapi::REG_SZ,
                                     winapi::REG_EXPAND_SZ,
                                     winapi::REG_BINARY,
                                     winapi::REG_DWORD,
                                     winapi::REG_MULTI_SZ,
                                     winapi::ERROR_MORE_DATA,
                                     winapi::ERROR_NO_MORE_ITEMS,
                                     winapi::ERROR_KEY_DELETED};
// Captured above <windows.h> like the numbers, because the root names become macros there too. The
// order must match `real` below.
const winapi::HKEY kRoots[] = {winapi::HKEY_CLASSES_ROOT, winapi::HKEY_CURRENT_USER,
                               winapi::HKEY_LOCAL_MACHINE, winapi::HKEY_USERS};
}  // namespace ours

#include <windows.h>

namespace {

// The root keys are not constant expressions on either side; they are compared once, at start.
const bool rootsMatch = [] {
  // This block stands outside namespace winapi for a reason: the macros contain a cast to HKEY,
  // which inside that namespace would mean our type and not that of Windows.
  const ::HKEY real[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
  // The 4 is the length of both arrays; a root added to them needs a higher bound, or it goes
  // unchecked.
  for (int i = 0; i < 4; ++i) {
    // The full pointer width counts: in a 64-bit build HKEY_CLASSES_ROOT is 0xFFFFFFFF80000000, so
    // 0x80000000 without the sign extension would end the program here.
    if (reinterpret_cast<::HKEY>(ours::kRoots[i]) != real[i])
      ::FatalAppExitA(0, "registry root keys differ");
  }
  // The value only gives the lambda something to initialize; the check itself is the effect, since
  // a mismatch ends the program before this point.
  return true;
}();

}  // namespace

namespace winapi {
namespace {

// Follows ours::kValues entry for entry, so both lists have to be changed together.
constexpr ::DWORD kRealValues[] = {KEY_QUERY_VALUE,
                                   KEY_SET_VALUE,
                                   KEY_CREATE_SUB_KEY,
                                   KEY_ENUMERATE_SUB_KEYS,
                                   KEY_READ,
                                   KEY_WRITE,
                                   KEY_ALL_ACCESS,
                                   REG_OPTION_NON_VOLATILE,
                                   REG_CREATED_NEW_KEY,
                                   REG_OPENED_EXISTING_KEY,
                                   REG_NONE,
                                   REG_SZ,
                                   REG_EXPAND_SZ,
                                   REG_BINARY,
                                   REG_DWORD,
                                   REG_MULTI_SZ,
                                   ERROR_MORE_DATA,
                                   ERROR_NO_MORE_ITEMS,
                                   ERROR_KEY_DELETED};

static_assert(SameValues(ours::kValues, kRealValues),
              "our registry constants have the values of Windows");

::HKEY Real(HKEY key) { return reinterpret_cast<::HKEY>(key); }
::PHKEY Real(HKEY* key) { return reinterpret_cast<::PHKEY>(key); }
::LPDWORD Real(DWORD* value) { return reinterpret_cast<::LPDWORD>(value); }

}  // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM desired, SECURITY_ATTRIBUTES* security, HKEY* result,
                     DWORD* disposition) {
  // Opens the key if it exists; *disposition then holds REG_OPENED_EXISTING_KEY, otherwise
  // REG_CREATED_NEW_KEY.
  return ::RegCreateKeyExA(Real(key), subKey, reserved, keyClass, options, desired,
                           reinterpret_cast<::LPSECURITY_ATTRIBUTES>(security), Real(result),
                           Real(disposition));
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  return ::RegOpenKeyExA(Real(key), subKey, options, desired, Real(result));
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  // *dataSize goes in as the buffer's size in bytes and comes back as the size of the data. A
  // buffer that is too small gives ERROR_MORE_DATA; null data asks for the size alone.
  return ::RegQueryValueExA(Real(key), valueName, Real(reserved), Real(type), data, Real(dataSize));
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  // For texts the size includes the final null: "abc" as REG_SZ is 4 bytes.
  return ::RegSetValueExA(Real(key), valueName, reserved, type, data, dataSize);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) { return ::RegDeleteValueA(Real(key), valueName); }

// Fails while the key still has subkeys, so a tree is deleted from its leaves up.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return ::RegDeleteKeyA(Real(key), subKey); }

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                   LPSTR keyClass, DWORD* classSize, FILETIME* lastWrite) {
  // *nameSize goes in with room for the final null and comes back without it, so it must be set
  // again before each call. ERROR_NO_MORE_ITEMS ends the listing. The cast of lastWrite relies on
  // the FILETIME checks in platform/win32/files.cpp.
  return ::RegEnumKeyExA(Real(key), index, name, Real(nameSize), Real(reserved), keyClass,
                         Real(classSize), reinterpret_cast<::PFILETIME>(lastWrite));
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
  return ::RegEnumValueA(Real(key), index, name, Real(nameSize), Real(reserved), Real(type), data,
                         Real(dataSize));
}

LONG RegCloseKey(HKEY key) { return ::RegCloseKey(Real(key)); }

}  // namespace winapi
