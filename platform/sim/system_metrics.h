// The system metrics of the simulated Windows: what GetSystemMetrics gives, and the dialog
// base units that place dialogs and measure typed text. Tests set them on the desktop.
#pragma once

namespace sim {

struct Metrics {
  int screenWidth = 1024;
  int screenHeight = 768;
  int borderWidth = 1;        // SM_CXBORDER
  int borderHeight = 1;       // SM_CYBORDER
  int captionHeight = 19;     // SM_CYCAPTION
  int dialogFrameWidth = 3;   // SM_CXDLGFRAME
  int dialogFrameHeight = 3;  // SM_CYDLGFRAME
  int baseUnitX = 6;          // dialog base units of 8-point MS Sans Serif
  int baseUnitY = 13;
};

}  // namespace sim
