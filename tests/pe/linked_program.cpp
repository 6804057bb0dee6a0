// The smallest program: the test build links it with mingw-w64, PE32 and PE32+, so that the
// image tests read real images whose checksums the linker wrote.
int main() { return 0; }
