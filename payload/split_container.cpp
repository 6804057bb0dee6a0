#include "payload/split_container.h"

#include <cstdint>
#include <string>

#include "base/paths.h"
#include "core/errors.h"
#include "core/file_layer.h"
#include "core/file_probes.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "formats/placement.h"

using namespace winapi;

namespace {

constexpr auto kCopyBlockSize = static_cast<std::int32_t>(kBlockSize);

bool IsSparedWhenPresent(const std::string& name) {
  return PlacementOf(name, GetACP()) == Placement::kKeptWhenPresent &&
         FileIsPresent(JoinPath(SetupState.InstallDir, name, GetACP()));
}

std::string TargetPath(const std::string& name) {
  if (PlacementOf(name, GetACP()) == Placement::kHelpFolder) {
    return JoinPath(HelpFolderOf(SetupState.WindowsDir, GetACP()), name, GetACP());
  }
  return JoinPath(SetupState.InstallDir, name, GetACP());
}

// The target at its place or, when it cannot be created there, in InstallDir. A failure of
// that second attempt raises.
File CreateTarget(const std::string& name, std::string& path) {
  path = TargetPath(name);
  try {
    return File::Create(path);
  } catch (const EInOutError&) {
    path = JoinPath(SetupState.InstallDir, name, GetACP());
    return File::Create(path);
  }
}

// Reads up to count bytes of the container into block and writes them to the target; the
// number copied, 0 when the container has no more bytes.
std::uint32_t CopyBlock(File& container, File& target, std::uint8_t* block, std::int32_t count) {
  std::uint32_t read = container.ReadBlock(block, static_cast<std::uint32_t>(count));
  if (read > 0) target.WriteExact(block, read);
  return read;
}

// Copies size bytes from the container's position into target: whole blocks while more than
// a block is left, then the rest (an exact multiple of the block size ends with a whole
// block). True when all of them came; false when the container ended first.
bool CopyBytes(File& container, File& target, std::int32_t size) {
  std::uint8_t block[kCopyBlockSize];
  std::int32_t done = 0;
  while (done < size) {
    std::int32_t count = size - done > kCopyBlockSize ? kCopyBlockSize : size - done;
    std::uint32_t copied = CopyBlock(container, target, block, count);
    if (copied == 0) return false;
    done += static_cast<std::int32_t>(copied);
  }
  return true;
}

void PlaceEntry(File& container, const ManifestEntry& entry, const void* caller) {
  container.Seek(entry.Offset);
  if (IsSparedWhenPresent(entry.Name)) {
    LogLine("Kept the file " + entry.Name + " that is there already");
    return;
  }
  std::string path;
  File target = CreateTarget(entry.Name, path);
  bool complete = CopyBytes(container, target, entry.Size);
  target.Close();
  if (!complete) {
    // A short file must not pass for the product's file.
    DeleteFileA(path.c_str());
    RaiseIoError(kReadBeyondEnd, caller);
  }
  LogLine("Placed " + path + " (" + std::to_string(entry.Size) + " bytes)");
}

}  // namespace

void SplitContainer() {
  const void* caller = SETUP_CALLER_ADDRESS();
  SetupState.FileOpenMode = 2;
  File container =
      File::Open(JoinPath(SetupState.InstallDir, InstallProfile.MainExeName, GetACP()));
  for (const ManifestEntry& entry : SetupState.Manifest) PlaceEntry(container, entry, caller);
  if (!SetupState.Manifest.empty()) {
    container.Seek(SetupState.Manifest.front().Offset);
    container.Truncate();
  }
  container.Close();
  SetupState.Manifest.clear();
  SetupState.Manifest.shrink_to_fit();
}
