// Basic Win32 types, handles and error codes, declared once for both backends.
//
// Every logic file uses these through `using namespace winapi;` and reads like plain Win32
// code. The sizes and layouts are those of Windows in the build's width (pointer-sized WPARAM,
// LPARAM, LRESULT and INT_PTR; 32-bit DWORD and LONG), so the Windows backend, 32- or 64-bit,
// hands the values to the real API unchanged; no logic file includes <windows.h>.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define WINAPI_CALLBACK __stdcall
#else
#define WINAPI_CALLBACK
#endif

namespace winapi {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using LONG = std::int32_t;
using UINT = unsigned int;
using INT = int;
using ATOM = WORD;
using HRESULT = LONG;
using COLORREF = DWORD;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using WCHAR = char16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Kernel objects (files, find searches) share one handle type, as on Windows.
using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// Distinct handle types for the other object kinds, so that a window cannot be passed where a
// device context is expected.
#define WINAPI_DECLARE_HANDLE(name) \
  struct name##__;                  \
  using name = name##__*
WINAPI_DECLARE_HANDLE(HWND);
WINAPI_DECLARE_HANDLE(HINSTANCE);
WINAPI_DECLARE_HANDLE(HKEY);
WINAPI_DECLARE_HANDLE(HDC);
WINAPI_DECLARE_HANDLE(HGDIOBJ);
WINAPI_DECLARE_HANDLE(HBITMAP);
WINAPI_DECLARE_HANDLE(HBRUSH);
WINAPI_DECLARE_HANDLE(HPEN);
WINAPI_DECLARE_HANDLE(HFONT);
WINAPI_DECLARE_HANDLE(HICON);
WINAPI_DECLARE_HANDLE(HCURSOR);
WINAPI_DECLARE_HANDLE(HMENU);
WINAPI_DECLARE_HANDLE(HRSRC);
WINAPI_DECLARE_HANDLE(HGLOBAL);
#undef WINAPI_DECLARE_HANDLE
using HMODULE = HINSTANCE;

// System error codes that the logic and the simulated backend name.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_CRC = 23;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

constexpr DWORD MAX_PATH = 260;

struct SECURITY_ATTRIBUTES;  // process.h; nullptr except for a new private folder

}  // namespace winapi
