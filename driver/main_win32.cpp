// setup.exe's entry point: the installation profile from the program's own resource, then
// the setup driver, with uncaught errors shown in the "Application Error" box and exit code
// 1. The start-up code of the C runtime calls WinMain by its C name; its arguments are not
// used.
#include "driver/profile_resource.h"
#include "driver/setup_driver.h"

extern "C" int __stdcall WinMain(void*, void*, char*, int) {
  return StartSetup(ShowApplicationError);
}
