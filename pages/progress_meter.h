// The progress meter of the two working pages, and the message pump they run between blocks.
//
// The meter is a bar painted straight into the page's client area over the page's frame
// control (101): red from the left up to the progress, white for the rest, the percentage in
// black over both ("42%"). It paints outside WM_PAINT and keeps no picture: it paints only
// when the rounded percentage changes. One meter serves the whole program (the working pages
// never run at the same time), so its state belongs to this module.
//
// Order of use: MeterSetUp at WM_INITDIALOG, MeterUpdate and PumpMessages after each block,
// MeterTearDown when the work is over and before EndDialog. Between a tear-down and the next
// set-up only the geometry and LastPercent remain. No drawing result is tested: a failed
// creation leaves the meter incomplete and the work goes on.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The bar's rectangle and the text's position, in the page's client coordinates.
struct ProgressMeterGeometry {
  std::int32_t MeterLeft = 0;
  std::int32_t MeterTop = 0;
  std::int32_t MeterRight = 0;
  std::int32_t MeterBottom = 0;
  std::int32_t MeterSpan = 0;  // MeterRight - MeterLeft + 1: the red part's width at 100 %
  std::int32_t TextLeft = 0;
  std::int32_t TextTop = 0;
};

// Takes the page's display context, works out the geometry from the frame control 101, makes
// the pens, brushes and the "Arial" font and selects them (keeping what the context held),
// centres the page on the screen and sets SetupState.KeepGoing to 1.
void MeterSetUp(winapi::HWND page);

// Paints done / whole (whole > 0) as a bar and a percentage, rounded to nearest (halves to
// even), unless the percentage equals LastPercent or, with limit on, exceeds 100. A whole
// of 0 or less paints nothing. The fill edge and the percentage are worked out in 64 bits
// and painted held within 32 bits: beyond about nine million times whole the edge is
// 2^31 - 1, beyond about 21 million times the percentage too.
void MeterUpdate(std::int32_t done, std::int32_t whole, bool limit);

// Puts the display context's previous font, pen and brush back, deletes the five objects of
// the set-up and releases the display context. page is the window given to MeterSetUp.
void MeterTearDown(winapi::HWND page);

// Dispatches every message waiting for any window of the thread; a WM_QUIT is removed and
// dropped. No dialog keyboard handling.
void PumpMessages();

// The percentage painted last: 0 at program start, kept from one page to the next; the
// joining page sets it to -1 to make the next update paint.
std::int32_t& LastPercent();

// The geometry of the last set-up.
const ProgressMeterGeometry& MeterGeometry();
