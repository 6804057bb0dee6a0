// The switches of the setup program's and the uninstaller's command lines, read the Windows
// way: after the program's own path (quoted or not), words separated by blanks, a word in
// double quotes kept whole; a switch starts with "/" or "-" and its name is matched without
// regard to case. A value follows "=" ("/LOG=setup.log"); it may be quoted ("/D=\"C:\\A B\""
// or "\"/D=C:\\A B\""). An unquoted destination is the rest of the line, blanks and all, so it
// must come last. Pure: the caller hands over GetCommandLineA's text.
#pragma once

#include <string>
#include <vector>

// One word of the command line that names a switch.
struct SwitchWord {
  std::string name;   // upper case, without its "/" or "-"
  std::string value;  // what follows "=", quotes removed
  bool hasValue = false;
  std::string text;  // the word as given, for messages
};

// The words after the program's path, in order; a word that starts with neither "/" nor "-"
// has an empty name.
std::vector<SwitchWord> SplitSwitches(const std::string& commandLine);

// The text after the program's own path, blanks around it removed.
std::string ArgumentsAfterProgram(const std::string& commandLine);

// What setup.exe's command line asks for.
struct SetupSwitches {
  bool given = false;       // the line holds any argument at all
  bool silent = false;      // /S
  bool allUsers = false;    // /ALLUSERS
  bool help = false;        // /?
  std::string destination;  // /D=PATH, empty when not given
  std::string group;        // /GROUP=NAME, empty when not given
  std::string logFile;      // /LOG=FILE, empty when not given
  std::string sourceDir;    // /SOURCE=DIR, empty when not given
  std::string problem;      // why the line cannot be used; empty when it can
};

// Reads setup.exe's whole command line (its own path first). A line that cannot be used
// gives its reason in `problem`; the switches read before it, /S and /LOG among them, stay
// set so that the reason can still go to the log.
SetupSwitches ReadSetupSwitches(const std::string& commandLine);

// What UnInstal.Exe's command line asks for: /S and /LOG=FILE.
struct UninstallSwitches {
  bool given = false;
  bool silent = false;
  std::string logFile;
  std::string problem;
};

UninstallSwitches ReadUninstallSwitches(const std::string& commandLine);
