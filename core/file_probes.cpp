/*
 * Answers from directory entries alone: FindFirstEntry copies the first match out of a short-lived
 * search, and FileIsPresent judges that copy.
 */
#include "core/file_probes.h"

#include "platform/handles.h"

using namespace winapi;

namespace {

bool IsDosTime(const FILETIME& time) {
  FILETIME local;
  WORD dosDate = 0;
  WORD dosTime = 0;
  // Local time comes first because DOS stamps are local, so the time zone can decide a file dated
  // near the start of 1980.
  return FileTimeToLocalFileTime(&time, &local) &&
         FileTimeToDosDateTime(&local, &dosDate, &dosTime);
}

}  // namespace

std::optional<WIN32_FIND_DATAA> FindFirstEntry(const std::string& path) {
  WIN32_FIND_DATAA entry{};
  const handles::FindHandle search(FindFirstFileA(path.c_str(), &entry));
  if (!search.IsOpen()) return std::nullopt;
  return entry;
}

bool FileIsPresent(const std::string& path) {
  const std::optional<WIN32_FIND_DATAA> entry = FindFirstEntry(path);
  if (!entry) return false;
  if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return IsDosTime(entry->ftLastWriteTime);
}
