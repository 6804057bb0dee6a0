/*
 * Counts finished work and redraws one terminal line in place: Advance decides whether the
 * percentage is worth showing, Draw writes it, and the destructor blanks it only if something was
 * drawn.
 */
#include "tools/pack/progress_bar.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define SETUP_ISATTY _isatty
#define SETUP_FILENO _fileno
#else
#include <unistd.h>
#define SETUP_ISATTY isatty
#define SETUP_FILENO fileno
#endif

namespace {

constexpr int kBarWidth = 40;
constexpr auto kQuietTime = std::chrono::seconds(1);

}  // namespace

ProgressBar::ProgressBar(std::string label, std::uint64_t total)
    : label_(std::move(label)),
      total_(total),
      terminal_(SETUP_ISATTY(SETUP_FILENO(stderr)) != 0),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
  // The 8 covers the space and bracket after the label, the bracket and space behind the bar, and
  // four characters of percentage.
  int width = static_cast<int>(label_.size()) + kBarWidth + 8;
  if (shownPercent_ >= 0) std::fprintf(stderr, "\r%*s\r", width, "");
}

void ProgressBar::Advance(std::uint64_t bytes) {
  done_ += bytes;
  if (!terminal_ || total_ == 0) return;
  // Whole percent, rounded down: 100 only when everything is done.
  int percent = done_ >= total_ ? 100 : static_cast<int>(done_ * 100 / total_);
  if (percent == shownPercent_) return;
  if (shownPercent_ < 0 && std::chrono::steady_clock::now() - start_ < kQuietTime) return;
  Draw(percent);
}

void ProgressBar::Draw(int percent) {
  shownPercent_ = percent;
  // Rounded down: 37 % fills 1480 / 100 = 14 of the 40 places.
  int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
               std::string(kBarWidth - filled, '.').c_str(), percent);
  std::fflush(stderr);
}
