// The shell: starting a program (shell32 ShellExecuteA) and writing a shortcut through the
// shell's link object (ole32 CoInitialize and CoCreateInstance, IShellLinkA, IPersistFile),
// and the ANSI to UTF-16 conversion that the link file's path needs (kernel32).
//
// The link object is reached through two small interfaces of our own that carry the methods
// the logic calls, with the shell's names and argument orders; each backend makes the object
// behind them. Release() ends the caller's reference, as in COM.
#pragma once

#include <cstring>

#include "platform/files.h"
#include "platform/types.h"
#include "platform/windowing.h"

namespace winapi {

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

constexpr GUID CLSID_ShellLink = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IShellLinkA = {
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

using ULONG = DWORD;
using LPCOLESTR = const WCHAR*;

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects end through Release()
};

constexpr DWORD STGM_READ = 0x0;

// The link file: IPersistFile::Save writes it to `fileName`; Load reads an existing one (mode
// STGM_READ) into the link object, failing for a file that is not a link.
struct IPersistFile : IUnknown {
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;

 protected:
  ~IPersistFile() = default;
};

// The shortcut being made or read: target, working directory and show command. GetPath
// copies the target (at most size - 1 characters and a NUL) into file; findData is not
// filled here (always nullptr) and flags are SLGP_* (0: the target as stored).
struct IShellLinkA : IUnknown {
  virtual HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* findData, DWORD flags) = 0;
  virtual HRESULT SetPath(LPCSTR file) = 0;
  virtual HRESULT SetWorkingDirectory(LPCSTR dir) = 0;
  virtual HRESULT SetShowCmd(int showCmd) = 0;

 protected:
  ~IShellLinkA() = default;
};

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// Makes the link object (CLSID_ShellLink, IID_IShellLinkA) and stores its IShellLinkA in
// *object; REGDB_E_CLASSNOTREG or E_NOINTERFACE for anything else.
HRESULT CoCreateInstance(const CLSID& classId, IUnknown* outer, DWORD context, const IID& iid,
                         LPVOID* object);

// Starts a program (verb nullptr: the default one). A value above 32 on success.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCmd);

constexpr UINT CP_ACP = 0;
// Converts `length` bytes (-1: up to and with the NUL) of ANSI text into at most `wideSize`
// UTF-16 units; the count written, or 0 on failure (ERROR_INSUFFICIENT_BUFFER when it does not
// fit). wideSize 0 gives the count needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR* wide,
                        int wideSize);

// Makes WideCharToMultiByte put the default character, never a best-fit letter (a "U" for a
// "Ü"), for a character that the code page lacks.
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
// Converts `wideLength` UTF-16 units (-1: up to and with the NUL) into at most `size` bytes of
// the code page; the count written, or 0 on failure (ERROR_INSUFFICIENT_BUFFER when it does not
// fit). size 0 gives the count needed. A character that the code page lacks becomes
// defaultChar ("?" when nullptr) and sets *usedDefaultChar, when given, to TRUE.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, LPSTR text,
                        int size, LPCSTR defaultChar, BOOL* usedDefaultChar);

}  // namespace winapi
