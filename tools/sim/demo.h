// A small stand-in for the setup program, for trying scenarios before the whole program is
// there: the backdrop over the whole screen with the destination page's template ("Main") on
// top. OK accepts the edit control's text into SetupState.InstallDir; Cancel asks the cancel
// question ("Exit " + ProductName, ExitConfirmText, Yes and No) and Yes ends the page.
// The same code runs in the simulated Windows (setup-sim) and, built for Windows, under Wine.
#pragma once

// Opens the backdrop, runs the page and gives its result: 1 after OK, 0 after a confirmed
// cancel, -1 when the template is missing.
int RunDemo();
