// Prints the code pages that the system gives its programs, "ANSI 1252, OEM 850", and exits
// with 1 when the ANSI code page is not the one given: the check that a Wine session in a
// locale runs its programs with the locale's code page.
//
//   code_page_probe EXPECTED_ANSI_CODE_PAGE
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: code_page_probe EXPECTED_ANSI_CODE_PAGE\n");
    return 2;
  }
  const UINT expected = static_cast<UINT>(std::atoi(argv[1]));
  std::printf("ANSI %u, OEM %u\n", GetACP(), GetOEMCP());
  if (GetACP() == expected) return 0;
  std::fprintf(stderr, "code_page_probe: the ANSI code page is %u, not %u\n", GetACP(), expected);
  return 1;
}
