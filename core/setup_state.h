// The two records that every part of the setup program shares: the installation profile
// (the build values, a few of which the run overwrites) and the setup state (what one run
// gathers). One instance of each lives for the whole process; fields are read and assigned
// directly, and nobody keeps a copy. The profile's record and those that the formats share
// are in base/records.h; what only one run holds (windows, buffers, callbacks) is here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/message_table.h"
#include "base/records.h"
#include "platform/types.h"

// The decoder's byte source and byte sink: Buffer, the number of bytes wanted or given, and
// the number actually moved.
using ReadProc = void (*)(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);
using WriteProc = void (*)(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);

constexpr std::size_t kBlockBufferSize = 2064;

struct SetupStateRecord {
  std::string SourceDir;   // the setup program's directory, with its trailing backslash
  std::string InstallDir;  // the accepted destination, as typed; empty until accepted
  char WindowsDir[256] = {};
  std::int32_t UnpackedSize = 0;        // size of the decoded container
  std::vector<ManifestEntry> Manifest;  // in container order; emptied by the splitting
  // The volumes in order, as the integrity block in front of the trailer's records gives them;
  // empty when the setup program's file carries no block, and then no volume is checked.
  std::vector<VolumeCheck> VolumeChecks;
  std::int32_t KeepGoing = 0;  // 1 while the working page may go on
  // The unpacking page has made the container in this run (created it, or opened an existing
  // file to write over it), so the main program in InstallDir is this run's and a stopped run
  // deletes it; a main program left by an earlier install stays.
  bool ContainerCreated = false;
  std::int32_t ScreenWidth = 0;
  std::int32_t ScreenHeight = 0;
  winapi::HWND BackdropWindow = nullptr;
  winapi::HBITMAP LogoBitmap = nullptr;
  std::unique_ptr<winapi::BYTE[]> InputBuffer;   // kBlockBufferSize bytes from start-up to the end
  std::unique_ptr<winapi::BYTE[]> OutputBuffer;  // likewise
  ReadProc UnpackReadProc = nullptr;
  WriteProc UnpackWriteProc = nullptr;
  // Access with which the file layer opens an existing file: 0 read only, 1 write only,
  // 2 read and write (a larger value counts as 2).
  std::uint8_t FileOpenMode = 2;
  // The program's own words, read from its MESSAGES resource at start-up (the defaults until
  // then, and when it carries none).
  MessageTable messages;
  // What the command line asked for (driver/unattended.h). Silent: no page and no question;
  // the working pages run without a user, and what would be asked ends the run instead.
  bool silent = false;
  bool allUsers = false;            // the shortcut goes to the common Programs folder
  std::string givenInstallDir;      // /D=: the destination proposed (and, silent, taken)
  bool uninstallerCarried = false;  // the manifest lists the toolkit's UnInstal.Exe
};

extern InstallProfileRecord InstallProfile;
extern SetupStateRecord SetupState;
