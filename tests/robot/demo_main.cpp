// robot_demo.exe: the demo (the backdrop with the "Main" page on top) as a Windows GUI
// program built with the real resources, for the robot's end-to-end test under Wine.
// Its exit code is the page's result: 1 after OK, 0 after a confirmed cancel.
#include "tools/sim/demo.h"

int main() { return RunDemo(); }
