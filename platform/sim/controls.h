// The system's controls in the simulated Windows: the classes BUTTON, EDIT and STATIC.
//
// Buttons and static texts keep DefWindowProcA's handling: they hold a text and a style, and
// the dialog manager reads them. Edit controls: WM_SETTEXT keeps the whole text (ES_UPPERCASE
// turns it to upper case, ES_LOWERCASE to lower case, as on Windows, by the letters of the
// code page GetACP gives); typed text (WM_CHAR,
// and the operator's Input::Type) is turned likewise and, without ES_AUTOHSCROLL, stops at
// the visible width, counted with the average character width of the dialog font (6 pixels)
// inside the border and 1-pixel margins. Each change by typing sends EN_CHANGE to the parent.
#pragma once

#include <string>

#include "platform/sim/system_metrics.h"
#include "platform/sim/window_manager.h"
#include "platform/sim/window_records.h"

namespace sim {

class Controls {
 public:
  // Registers BUTTON, EDIT and STATIC with the window manager.
  Controls(WindowManager& windows, const Metrics& metrics);
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // The text that typing `text` into the edit control leaves there: in the control's case,
  // cut where its visible width is full.
  std::string TypedText(const Window& edit, const std::string& text) const;

 private:
  winapi::LRESULT EditProcedure(winapi::HWND edit, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  std::string FittedText(const Window& edit, const std::string& text) const;

  WindowManager& windows_;
  const Metrics& metrics_;
};

}  // namespace sim
