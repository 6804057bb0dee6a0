// Output files written under temporary names beside their own and put in place only when all
// of them are complete, so that a command that fails, or is stopped by SIGINT or SIGTERM,
// leaves nothing behind: neither a file nor a folder that it made. A name already held by a
// link or a folder is refused; one held by a file is refused too unless it may be replaced.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/pack/interrupt_cleanup.h"
#include "tools/pack/new_file.h"

class PendingOutputs {
 public:
  // replaceExisting: whether files that already hold the final names may be replaced.
  explicit PendingOutputs(bool replaceExisting);
  // Unless committed, removes every temporary file and the folders that MakeFolder made.
  ~PendingOutputs();
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;

  // Makes folder and the folders on the way that are missing. Throws PackError when it cannot.
  void MakeFolder(const std::filesystem::path& folder);

  // Takes the outputs' final names, once: throws PackError for a name held by a link or a
  // folder and, unless existing files may be replaced, for the names already held (all of
  // them in one message); then creates a temporary beside each, File(0) onwards in order.
  void Reserve(const std::vector<std::filesystem::path>& finals);
  NewFile& File(std::size_t index) { return outputs_[index].file; }
  // File(index) is not made after all: its temporary is removed, and Commit passes over it.
  void Discard(std::size_t index);
  // File(index) is not made, and when existing files may be replaced the file that holds its
  // name goes at Commit (set aside with the replaced ones, and put back if Commit fails): a
  // name that an earlier run made and this one no longer does.
  void Retire(std::size_t index);

  // Closes the temporaries and renames each to its final name; a file that held the name is
  // set aside first and removed at the end. When a step fails, every name gets back what it
  // held, the temporaries are removed and PackError says what failed.
  void Commit();

 private:
  struct Output {
    std::filesystem::path final;
    NewFile file;
    interrupt_cleanup::Registration registration;
    bool discarded = false;
    bool retired = false;  // discarded, and what holds the name goes at Commit
  };
  // Moves the files that hold the final names aside; gives (spare, final) for each.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> SetAsideExisting();

  bool replaceExisting_;
  interrupt_cleanup::Handlers handlers_;
  std::vector<Output> outputs_;
  std::vector<std::filesystem::path> madeFolders_;  // outer ones first
  std::vector<interrupt_cleanup::Registration> folderRegistrations_;
  bool committed_ = false;
};
