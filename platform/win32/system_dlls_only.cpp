// The entry point of setup.exe and UnInstal.Exe (linked with --entry, platform/CMakeLists.txt):
// DLLs from the system folder only. These programs run with administrator rights and are
// started from a download folder, a medium or the install folder, where anyone may have put a
// DLL named like a system one, and Windows looks in the program's folder first for every DLL
// outside its list of known DLLs. The programs import only kernel32 and msvcrt (known DLLs) the
// usual way and every other DLL through delay-load; before the C runtime starts, this limits
// the search to the system folder and loads those DLLs, and the ones Windows loads into them
// on its own, from there by their full path.
#include <windows.h>
// After <windows.h>, which it needs.
#include <delayimp.h>

namespace {

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// The DLLs loaded from the system folder by their full path at start: those the backend
// delay-loads (platform/CMakeLists.txt), and those that Windows and Wine load into a program
// with windows on their own, some by a search that SetDefaultDllDirectories does not limit
// (under Wine, the common controls that the manifest asks for brought ole32 and msimg32 from
// the program's folder). Once loaded, each is found by its name wherever it is asked for. A DLL
// that this Windows lacks (dwmapi before Vista) is left out. They stay for the process's life.
constexpr const char* kSystemDlls[] = {"user32.dll",  "gdi32.dll",    "advapi32.dll", "shell32.dll",
                                       "ole32.dll",   "oleaut32.dll", "imm32.dll",    "version.dll",
                                       "uxtheme.dll", "msimg32.dll",  "dwmapi.dll"};

// How LoadLibraryExA takes a DLL by its full path: where the search is limited to the system
// folder, the DLLs it imports come from there too; elsewhere LOAD_WITH_ALTERED_SEARCH_PATH
// looks for them in its folder (the system folder) before the program's.
DWORD fullPathFlags = LOAD_WITH_ALTERED_SEARCH_PATH;

// SetDefaultDllDirectories came with Windows 8 and an update of Windows 7: looked up by name,
// so that an older Windows still starts the program. There SetDllDirectory (Windows XP SP1)
// takes the current folder out of the search at least.
void LimitDllSearch() {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return;
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (setDefault != nullptr && setDefault(kSearchSystem32)) {
    fullPathFlags = 0;
    return;
  }
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);
  auto setDirectory = reinterpret_cast<SetDllDirectoryFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDllDirectoryW")));
  if (setDirectory != nullptr) setDirectory(L"");
}

// The DLL NAME from the system folder by its full path, or nullptr.
HMODULE LoadFromSystemFolder(const char* name) {
  char path[MAX_PATH];
  UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length + 1 + lstrlenA(name) >= MAX_PATH) return nullptr;
  path[length] = '\\';
  lstrcpyA(path + length + 1, name);
  return LoadLibraryExA(path, nullptr, fullPathFlags);
}

void LoadSystemDlls() {
  for (const char* name : kSystemDlls) LoadFromSystemFolder(name);
}

// The delay-load helper's notice before it loads a DLL by name: the DLL is loaded from the
// system folder by its full path instead (nullptr would let the helper search for it).
FARPROC WINAPI BeforeDelayLoad(unsigned notice, PDelayLoadInfo info) {
  if (notice != dliNotePreLoadLibrary) return nullptr;
  return reinterpret_cast<FARPROC>(LoadFromSystemFolder(info->szDll));
}

}  // namespace

// Read by the C runtime library's delay-load helper; <delayimp.h> declares it extern "C".
PfnDliHook __pfnDliNotifyHook2 = BeforeDelayLoad;

// The C runtime's start-up code for GUI programs, which then calls WinMain.
extern "C" int WinMainCRTStartup();

extern "C" int SystemDllsOnlyStartup() {
  LimitDllSearch();
  LoadSystemDlls();
  return WinMainCRTStartup();
}
