// Reading an installation profile file (profile/morvelane.ini is this build's).
//
// Format: one "Key = value" a line; blank lines and lines starting with '#' are ignored.
// Texts stand in double quotes, taken as they stand except that the four characters \r\n
// mean a carriage return and a line feed. Colours are "red, green, blue", each 0 to 255.
// Numbers are decimal 32-bit integers; VolumeCount is 1 to 4, ExpectedJoinedSize is
// positive, PumpInterval is 0 to kMaxPumpInterval and LongestFileName 0 to
// kMaxLongestFileName. CodePage is one of the left-to-right ANSI code pages
// (IsProductCodePage). Every key must be given exactly once, except PumpInterval and
// LongestFileName (then 0), CodePage (then 1252), the texts Company, Version, URLInfoAbout and
// HelpLink (then empty), and the words UninstallEntry (classic or full, then classic) and
// RememberDestination (no or yes, then no), which may be left out; a word stands bare or in
// quotes, in any letter case. A Version is one to four numbers 0 to 65535 joined by dots. No
// text holds a control character (below 0x20, or 0x7F), but the message texts shown in a message
// box (ExitConfirmText, AbortedText, WrongDiskText, FinishedTextPrefix) may break lines with \r\n.
// A UTF-8 byte-order mark at the start of the file is skipped.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/records.h"

// The longest PumpInterval a profile may ask for, in milliseconds.
constexpr std::int32_t kMaxPumpInterval = 1000;

// The longest LongestFileName: no file name on Windows is longer than 255 characters.
constexpr std::int32_t kMaxLongestFileName = 255;

// A profile that cannot be used: what() reads "<file>:<line>: <what is wrong>".
class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every text field of a profile, the optional ones too, by its key: for the tools that convert
// a profile's texts between code pages.
using ProfileTextField = std::string InstallProfileRecord::*;
std::vector<std::pair<std::string, ProfileTextField>> ProfileTextFields();

// Parses the text of a profile file; fileName is only used in error messages.
// Throws ProfileError on a missing, unknown or repeated key or a malformed value.
InstallProfileRecord ParseProfile(const std::string& text, const std::string& fileName);

// Reads and parses a profile file. Throws ProfileError, also when the file cannot be read.
InstallProfileRecord LoadProfile(const std::string& path);

// The profile as C++ statements that assign every field of `p`: the body of the build's
// ProfileStartValues().
std::string ProfileAsCode(const InstallProfileRecord& profile);

// The profile as the text of a profile file, one "Key = value" line each, ending in "\r\n":
// ParseProfile reads it back to the same record. Line breaks in texts are written as \r\n;
// a text with a line feed that is not part of a carriage return and line feed, or with a
// control character that ParseProfile refuses, cannot be written so and raises ProfileError.
std::string ProfileAsText(const InstallProfileRecord& profile);
