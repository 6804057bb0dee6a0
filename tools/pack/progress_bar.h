// A progress bar on standard error for long work.
//
// Nothing is shown unless standard error is a terminal and the work has taken more than a
// second; the bar is redrawn only when its percentage changes, never shows 100 % before the
// work is done, and is wiped when the bar goes out of scope.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
 public:
  ProgressBar(std::string label, std::uint64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Counts bytes of work as done.
  void Advance(std::uint64_t bytes);

 private:
  void Draw(int percent);

  std::string label_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  int shownPercent_ = -1;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
};
