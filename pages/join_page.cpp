#include "pages/join_page.h"

#include <cstdint>
#include <vector>

#include "base/paths.h"
#include "core/file_layer.h"
#include "core/file_probes.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "pages/destination_page.h"
#include "pages/progress_meter.h"
#include "payload/manifest.h"
#include "payload/volume_checks.h"

using namespace winapi;

namespace {

// Where the copy stands: the open archive, the block buffer, the running total of bytes
// copied over all volumes and the number of volumes copied whole.
struct JoinedArchive {
  File file;
  std::vector<BYTE> block = std::vector<BYTE>(kBlockSize);
  std::int32_t total = 0;
  int volumesCopied = 0;
};

// Copies one open volume block by block until its end or a stop, checking it against the
// setup program's record of it (a copy that is stopped is not checked). The meter paints
// after every block of volume 1 and, for later volumes, when the percentage changes.
void CopyVolume(File& volume, int volumeNumber, JoinedArchive& archive) {
  VolumeCopyCheck check(volumeNumber);
  while (!volume.AtEnd() && SetupState.KeepGoing != 0) {
    const std::uint32_t count = volume.ReadBlock(archive.block.data(), kBlockSize);
    check.Add(archive.block.data(), count);
    archive.file.WriteExact(archive.block.data(), count);
    archive.total += static_cast<std::int32_t>(count);
    if (volumeNumber == 1) LastPercent() = -1;
    MeterUpdate(archive.total, InstallProfile.ExpectedJoinedSize, true);
    PumpMessages();
  }
  if (SetupState.KeepGoing != 0) check.Finish();
}

// Prompts for the disk until the volume is present, or the user gives up while it is
// still missing (KeepGoing := 0). No prompt when it is present already.
void WaitForVolume(HWND page, const std::string& path, const std::string& prompt) {
  if (SetupState.silent && !FileIsPresent(path)) {
    LogLine(MissingVolumeText(path));
    SetupState.KeepGoing = 0;  // no one to insert it: the run stops
  }
  while (!FileIsPresent(path) && SetupState.KeepGoing != 0) {
    const int answer =
        MessageBoxA(page, prompt.c_str(), InstallProfile.ProductName.c_str(), MB_OKCANCEL);
    if (answer == IDOK) {
      if (!FileIsPresent(path)) MessageBoxA(page, InstallProfile.WrongDiskText.c_str(), "", MB_OK);
    } else if (!FileIsPresent(path)) {
      SetupState.KeepGoing = 0;
    }
  }
}

void FetchVolume(HWND page, int volumeNumber, JoinedArchive& archive) {
  InstallProfile.FirstVolumeName =
      ReplaceExtension(InstallProfile.FirstVolumeName, VolumeExtension(volumeNumber), GetACP());
  const std::string path = JoinPath(SetupState.SourceDir, InstallProfile.FirstVolumeName, GetACP());
  WaitForVolume(page, path, DiskPrompt(volumeNumber));
  if (SetupState.KeepGoing == 0) return;
  SetupState.FileOpenMode = 0;
  File volume = File::Open(path);
  CopyVolume(volume, volumeNumber, archive);
  volume.Close();
  ++archive.volumesCopied;
}

void JoinVolumes(HWND page) {
  const FileOpenModeScope readOnly(0);
  ReadManifest();
  File firstVolume =
      File::Open(JoinPath(SetupState.SourceDir, InstallProfile.FirstVolumeName, GetACP()));
  JoinedArchive archive{
      File::Create(JoinPath(SetupState.InstallDir, InstallProfile.JoinedArchiveName, GetACP()))};
  CopyVolume(firstVolume, 1, archive);
  firstVolume.Close();
  ++archive.volumesCopied;
  for (int volumeNumber = 2; volumeNumber <= kMaxVolumeCount; ++volumeNumber) {
    if (InstallProfile.VolumeCount >= volumeNumber && SetupState.KeepGoing != 0)
      FetchVolume(page, volumeNumber, archive);
  }
  if (SetupState.KeepGoing != 0) CheckNoVolumeLeft(archive.volumesCopied);
  archive.file.Close();
  MeterTearDown(page);
  EndDialog(page, SetupState.KeepGoing);
}

}  // namespace

INT_PTR WINAPI_CALLBACK JoinDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return WorkingPageMessage(page, message, wParam, JoinVolumes);
}

std::string DiskPrompt(int volume) {
  return SetupState.messages.Format(MessageKey::kDiskPrompt, {std::to_string(volume)});
}

std::string MissingVolumeText(const std::string& path) {
  return "The volume " + path +
         " is missing: a silent run needs every volume beside the setup "
         "program or in the folder of /SOURCE=.";
}

std::string VolumeExtension(int volume) { return ".00" + std::to_string(volume); }

INT_PTR WorkingPageMessage(HWND page, UINT message, WPARAM wParam, void (*work)(HWND page)) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextA(page, SetupState.messages.Text(MessageKey::kWorkingCaption).c_str());
      MeterSetUp(page);
      SetFocus(GetDlgItem(page, IDCANCEL));
      PostMessageA(page, WM_STARTWORK, 0, 0);
      break;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      if (LOWORD(wParam) == IDCANCEL && ConfirmExit()) SetupState.KeepGoing = 0;
      break;
    case WM_STARTWORK: work(page); return TRUE;
    case WM_DESTROY: SetupState.KeepGoing = 0; break;
  }
  return FALSE;
}
