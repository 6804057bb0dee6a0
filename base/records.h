// The records that the setup program, the uninstaller and setup-pack share: the installation
// profile's fields, a file that the container carries and what the packer recorded of one
// volume. They are plain data: nothing here calls the platform, so the tools that read and
// write these records link no Windows, real or simulated.
#pragma once

#include <cstdint>
#include <string>

// A colour as Windows keeps it (COLORREF): 0x00BBGGRR.
using Colour = std::uint32_t;

// The most volumes a product may span: the setup program asks for at most this many disks.
constexpr std::int32_t kMaxVolumeCount = 4;

struct InstallProfileRecord {
  // The backdrop.
  Colour GradientStartColor = 0;
  Colour GradientEndColor = 0;
  Colour BannerColor = 0;
  std::string BannerTitle;
  std::string NoticeLine;
  // The product and its files.
  std::string ProductName;
  std::string MainExeName;        // replaced by its ".Exe" form just before the launch
  std::string GroupName;          // replaced by the name the user confirmed
  std::string DefaultInstallDir;  // replaced by the computed default when the first page opens
  // The volumes and the joined archive.
  std::int32_t VolumeCount = 0;  // 1 to kMaxVolumeCount
  std::string FirstVolumeName;   // takes the extension of each further volume asked for
  std::string JoinedArchiveName;
  std::int32_t ExpectedJoinedSize = 0;  // nominal size of all volumes: the joining page's 100 %
  // How often the unpacking page lets the user in while it decodes, in milliseconds: 0 pumps
  // the messages after every byte it hands the decoder; N > 0 pumps after the first byte and
  // then only once N ms have passed since the last pump, so that Cancel, the exit question,
  // the backdrop's repaint and WM_QUIT wait at most about N ms. Where every look at the
  // message queue is dear (under Wine) that is the difference between minutes and seconds.
  std::int32_t PumpInterval = 0;
  // The length of the longest name among the carried files, in UTF-16 units at most (one a
  // byte of the name), which setup-pack measures when it packs: the destination page, which
  // does not read the manifest, refuses a folder in which that name's path would pass what
  // Windows allows. 0 when unknown; the page then counts only the names of this profile.
  std::int32_t LongestFileName = 0;
  // The Windows ANSI code page of every text and name of the product (1252 Western, 1251
  // Cyrillic, 932 Japanese...): the one setup-pack converted the project's UTF-8 into.
  std::int32_t CodePage = 1252;
  // The maker and the version that the setup program's version information names; empty
  // when the profile leaves them out (the version information then keeps the build's).
  std::string Company;
  std::string Version;  // one to four numbers joined by dots
  // The product's entry in the list of installed programs: "classic" writes DisplayName and
  // the uninstall commands alone, "full" adds what inventories and the list read (icon,
  // folder, size, date, maker, version, links).
  std::string UninstallEntry = "classic";
  std::string URLInfoAbout;  // the product's web page, "full" entries only; may be empty
  std::string HelpLink;      // where users get help, "full" entries only; may be empty
  // "yes" writes the destination as RegDir where the destination page looks for it, so that
  // the next install of the product proposes the same folder; "no" leaves it to others.
  std::string RememberDestination = "no";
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
  std::uint32_t Crc = 0;   // the CRC-32 of its bytes (formats/crc32.h)
};

// Whether the profile asks for the full uninstall entry, and for the destination remembered.
inline bool WantsFullUninstallEntry(const InstallProfileRecord& profile) {
  return profile.UninstallEntry == "full";
}
inline bool RemembersDestination(const InstallProfileRecord& profile) {
  return profile.RememberDestination == "yes";
}

// The profile's start values. Each program links one definition: setup.exe an empty profile
// (it reads its own from the resource PROFILE), the tools and tests the build's profile file.
InstallProfileRecord ProfileStartValues();
