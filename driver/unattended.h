// setup.exe started with arguments: the switches of base/setup_switches.h and the exit codes
// that go with them.
//
//   0  installed;
//   1  an error: its message goes to the log and, unless silent, to its box as without
//      switches; a destination or a program group refused under /S is such an error, and so
//      is a missing or damaged volume under /S (the run is then cleaned up as a stopped run);
//   2  stopped by the user;
//   3  a command line that cannot be used, or a log that cannot be written: said in a box,
//      or only in the log under /S.
//
// Without /S the pages run as without arguments, proposing /D= and /GROUP=. With /S no page
// and no question is shown and the backdrop is not opened: the destination and the group
// pass the pages' rules, every volume must be beside the program (or in /SOURCE=) before
// anything is made, the two working pages run on their own, and the product is not started.
#pragma once

#include "core/error_report.h"

// The run for a command line with arguments; gives the exit code above. A SetupError of a run
// that is not silent is logged and raised again for the entry point's report.
int RunWithSwitches();

// How a profile that cannot be read is told: in the "Setup Error" box, or, for a silent run,
// in the log of its command line alone.
ShowReport ProfileErrorReport();
