/*
 * Searches a screen snapshot by control id, modal state or caption, returning a pointer into its
 * vectors.
 */
#include "platform/sim/operator.h"

namespace sim {

const ControlView* WindowView::Control(int id) const {
  for (const ControlView& control : controls) {
    // Both ids are cut to 16 bits, so -1 matches a control stored as 0xFFFF.
    if (static_cast<winapi::WORD>(control.id) == static_cast<winapi::WORD>(id)) return &control;
  }
  return nullptr;
}

const WindowView* Screen::Top() const {
  for (const WindowView& window : windows) {
    if (window.modal && window.enabled) return &window;
  }
  return nullptr;
}

const WindowView* Screen::Find(const std::string& caption) const {
  for (const WindowView& window : windows) {
    if (window.caption == caption) return &window;
  }
  return nullptr;
}

}  // namespace sim
