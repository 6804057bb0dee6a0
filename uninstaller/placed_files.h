// The checks that a file is one the setup placed, and its deletion. Between the survey and the
// removal the user is asked, and meanwhile the paths may change: a folder may become a link to
// another, a file a link, a listed name the short name of the user's file. So each file is
// checked once more where it is deleted, and deleted through the handle that was checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// Something that stays, and why, as a line of the final box says it.
struct KeptItem {
  std::string what;
  std::string why;
};

// A file below a folder that the setup placed files in: the install folder, the help folder
// or the Programs folder. Links in that folder's own path are the system's (a moved Program
// Files, "Documents and Settings"); below it the setup makes none.
struct PlacedPath {
  std::string folder;
  std::vector<std::string> names;  // the subfolders on the way, then the file's long name

  std::string Full() const;
};

// Why path is not the setup's file, when it is not: an entry from below its folder to the file
// itself is a link (FILE_ATTRIBUTE_REPARSE_POINT), or the file's long name is not its last
// name (a listed name that is only the short name of another file). Nothing when it may be
// removed; a missing entry is no reason (its deletion reports it).
std::optional<KeptItem> NotPlaced(const PlacedPath& path);

// The outcome of a deletion: done, refused because the path is not the setup's (refusal), or
// failed with the system's error.
struct Deletion {
  std::optional<KeptItem> refusal;
  winapi::DWORD error = 0;

  bool Done() const { return !refusal && error == 0; }
};

// Deletes the file at path when NotPlaced has nothing against it: the file is opened itself
// (FILE_FLAG_OPEN_REPARSE_POINT, DELETE access), checked through its handle to be no link nor
// folder, the path checked again, and the file deleted through that same handle
// (SetFileInformationByHandle), so that what was checked is what goes. A Windows before Vista,
// which cannot delete through a handle, has the file deleted by the path just checked.
Deletion DeletePlaced(const PlacedPath& path);
