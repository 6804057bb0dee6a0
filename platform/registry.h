// The registry: the advapi32 operations the logic uses. Results are Win32 error codes
// (ERROR_SUCCESS on success), as the real functions return them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace winapi {

using REGSAM = DWORD;
struct FILETIME;  // platform/files.h

// The predefined keys are negative LONGs widened to a handle, as Windows defines them: on
// 64-bit Windows HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002, not 0x80000002. Each is written
// out as casts, which the compiler folds into a constant (through a function call it would
// leave them, and the tables made of them, to be set when the program starts).
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000000)));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000001)));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000002)));
inline HKEY const HKEY_USERS =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000003)));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Opens subKey below key, creating the missing keys on the way.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM desired, SECURITY_ATTRIBUTES* security, HKEY* result,
                     DWORD* disposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it is absent.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result);
// Reads a value: its type, and its data when data is not nullptr. *dataSize is the buffer's
// size on entry and the data's size on return (ERROR_MORE_DATA when the buffer is too small).
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// Removes a value; ERROR_FILE_NOT_FOUND when it is absent.
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Removes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// The name of the index-th subkey (0, 1, ...); ERROR_NO_MORE_ITEMS past the last.
// *nameSize is the buffer's size on entry and the name's length on return. The key must be
// open with KEY_ENUMERATE_SUB_KEYS; keyClass, classSize and lastWrite may be nullptr.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                   LPSTR keyClass, DWORD* classSize, FILETIME* lastWrite);
// The name of the index-th value (0, 1, ...), the default value's being empty;
// ERROR_NO_MORE_ITEMS past the last. *nameSize is the buffer's size on entry and the name's
// length on return. The key must be open with KEY_QUERY_VALUE; type, data and dataSize may be
// nullptr.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize);
LONG RegCloseKey(HKEY key);

}  // namespace winapi
