// The two records that every part of the setup program shares: the installation profile
// (the build values, a few of which the run overwrites) and the setup state (what one run
// gathers). One instance of each lives for the whole process; fields are read and assigned
// directly, and nobody keeps a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

// The decoder's byte source and byte sink: Buffer, the number of bytes wanted or given, and
// the number actually moved.
using ReadProc = void (*)(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);
using WriteProc = void (*)(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);

struct InstallProfileRecord {
  // The backdrop.
  winapi::COLORREF GradientStartColor = 0;
  winapi::COLORREF GradientEndColor = 0;
  winapi::COLORREF BannerColor = 0;
  std::string BannerTitle;
  std::string NoticeLine;
  // The product and its files.
  std::string ProductName;
  std::string MainExeName;        // replaced by its ".Exe" form just before the launch
  std::string GroupName;          // replaced by the name the user confirmed
  std::string DefaultInstallDir;  // replaced by the computed default when the first page opens
  // The volumes and the joined archive.
  std::int32_t VolumeCount = 0;
  std::string FirstVolumeName;  // takes the extension of each further volume asked for
  std::string JoinedArchiveName;
  std::int32_t ExpectedJoinedSize = 0;  // nominal size of all volumes: the joining page's 100 %
  // How often the unpacking page lets the user in while it decodes, in milliseconds: 0 pumps
  // the messages after every byte it hands the decoder; N > 0 pumps after the first byte and
  // then only once N ms have passed since the last pump, so that Cancel, the exit question,
  // the backdrop's repaint and WM_QUIT wait at most about N ms. Where every look at the
  // message queue is dear (under Wine) that is the difference between minutes and seconds.
  std::int32_t PumpInterval = 0;
  // The maker and the version that the setup program's version information names; empty
  // when the profile leaves them out (the version information then keeps the build's).
  std::string Company;
  std::string Version;  // one to four numbers joined by dots
  // Where the destination page finds a remembered destination, and the folder it appends to
  // the program files directory.
  std::string RememberedDirKey;
  std::string RememberedDirSubkey;
  std::string ProgramFilesFolder;
  // Messages.
  std::string ExitConfirmText;
  std::string AbortedText;
  std::string WrongDiskText;
  std::string FinishedTextPrefix;
};

// One file that the container carries besides the main program.
struct ManifestEntry {
  std::string Name;         // a plain file name of at most 19 characters
  std::int32_t Offset = 0;  // position of its first byte in the container
  std::int32_t Size = 0;    // its length in bytes
};

// What the packer recorded of one volume: the joining page checks each volume against it.
struct VolumeCheck {
  std::uint32_t Size = 0;  // its length in bytes
  std::uint32_t Crc = 0;   // the CRC-32 of its bytes (payload/crc32.h)
};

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
};

// The profile's start values, as the build's profile file gives them.
InstallProfileRecord ProfileStartValues();

extern InstallProfileRecord InstallProfile;
extern SetupStateRecord SetupState;
