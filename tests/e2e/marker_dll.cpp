// A DLL that gives itself away: when a process loads it, it writes the file "<its own
// path>.loaded" holding the path of the program that loaded it. The planted-DLL case copies it
// under the names of system DLLs beside the setup program, into the install folder and into
// the temporary folder; a marker file afterwards names a DLL that a program took from one of
// those folders instead of from the system. It calls kernel32 only.
#include <windows.h>

namespace {

// Owns a file handle for the length of one write.
class OwnedFile {
 public:
  explicit OwnedFile(HANDLE handle) : handle_(handle) {}
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

void WriteMarker(HINSTANCE self) {
  wchar_t marker[MAX_PATH + 16];
  DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  lstrcatW(marker, L".loaded");
  char loader[MAX_PATH];
  DWORD loaderLength = GetModuleFileNameA(nullptr, loader, MAX_PATH);
  OwnedFile file(CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file.Get(), loader, loaderLength, &written, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) WriteMarker(self);
  return TRUE;
}
