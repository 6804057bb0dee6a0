// The volume joining page (template "IProgress"): reads the manifest, then copies the volumes
// from SourceDir into InstallDir\JoinedArchiveName in 2048-byte blocks with the meter, asking
// for disks 2 to 4 when VolumeCount says so. All the work runs inside WM_STARTWORK; Cancel
// and the close box only clear KeepGoing (after the exit question), and the page ends with
// KeepGoing as its result: 1 when every volume was copied, 0 when the user stopped (the
// partial archive stays for the driver's clean-up). A missing volume 1, a full destination
// ("Disk full") and every other failed file operation raise EInOutError, which ends the
// program through the error report; the partial archive then stays. So does a volume that
// differs from the setup program's record of it (payload/volume_checks.h): each volume is
// checked as it is copied, its CRC-32 block by block and its size at its end. A silent run
// (SetupState.Silent) asks for no disk: a missing volume is logged and stops the page.
#pragma once

#include <string>

#include "platform/windowing.h"

// The private message that a working page posts to itself to start its work.
constexpr winapi::UINT WM_STARTWORK = 32000;

winapi::INT_PTR WINAPI_CALLBACK JoinDlgProc(winapi::HWND page, winapi::UINT message,
                                            winapi::WPARAM wParam, winapi::LPARAM lParam);

// The setup's DiskPrompt for volume k (2 to 4): "Please Insert Disk number <k>" unless the
// product words it otherwise.
std::string DiskPrompt(int volume);

// What a silent run logs when the volume at path is missing (it cannot ask for it).
std::string MissingVolumeText(const std::string& path);

// ".002", ".003" or ".004" for volume k.
std::string VolumeExtension(int volume);

// The messages both working pages handle alike, and the answer their procedure gives:
// WM_INITDIALOG: the caption "Please Stand By...", the meter set up (which centres the page
// and sets KeepGoing), the focus on Cancel and WM_STARTWORK posted; Cancel or the close box
// (WM_COMMAND or WM_SYSCOMMAND with IDCANCEL): the exit question, clearing KeepGoing on Yes;
// WM_STARTWORK: work(page), which ends the page, and TRUE; WM_DESTROY: KeepGoing cleared.
winapi::INT_PTR WorkingPageMessage(winapi::HWND page, winapi::UINT message, winapi::WPARAM wParam,
                                   void (*work)(winapi::HWND page));
