// Output files written under temporary names and renamed to their own names only when all of
// them are complete, so that a command that fails leaves no half-written file behind.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

class PendingOutputs {
 public:
  PendingOutputs() = default;
  // Removes every temporary file that was not committed.
  ~PendingOutputs();
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;

  // The temporary path, in the same folder, under which the file finalPath is to be written.
  std::filesystem::path Add(const std::filesystem::path& finalPath);
  // Renames every temporary file to its own name, in the order they were added.
  // Throws std::filesystem::filesystem_error when a rename fails.
  void Commit();

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;  // temp, final
};
