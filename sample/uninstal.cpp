// Uninstal, the sample product's uninstaller: it says what it would remove and removes
// nothing, which is all that the sample needs to show that the setup registered it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The folder of this program's own file: its path up to the last backslash.
  char folder[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, folder, MAX_PATH);
  char* lastSeparator = nullptr;
  for (char* c = folder; *c; ++c) {
    if (*c == '\\' || *c == ':') lastSeparator = c;
  }
  if (lastSeparator) lastSeparator[1] = '\0';

  char text[4 * MAX_PATH + 256];
  wsprintfA(text,
            "Uninstalling Morvelane would remove:\r\n\r\n%sMorvelane.Exe\r\n%sMORVLIB1.DLL\r\n"
            "%sUninstal.exe\r\nMORVELANE.HLP from the Windows Help folder\r\n"
            "the Morvelane shortcut in the Programs menu\r\n\r\n"
            "This sample uninstaller removes nothing.",
            folder, folder, folder);
  MessageBoxA(nullptr, text, "Uninstall Morvelane", MB_OK | MB_ICONINFORMATION);
  return 0;
}
