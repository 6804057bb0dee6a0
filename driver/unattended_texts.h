// The texts that the setup program shows or logs for its command line, kept in one place.
#pragma once

// The caption of the boxes about the command line.
inline constexpr char kSwitchesCaption[] = "Setup";

// The box of /? and the end of the box about a command line that cannot be used.
inline constexpr char kSwitchList[] =
    "Switches (\"/\" or \"-\", in any letter case):\r\n"
    "/S\tinstall silently: no page, no question, no backdrop\r\n"
    "/D=PATH\tthe destination folder (last on the line, or in quotes)\r\n"
    "/GROUP=NAME\tthe name of the shortcut in the Programs menu\r\n"
    "/ALLUSERS\tthe shortcut for every user (the common Programs folder)\r\n"
    "/LOG=FILE\twrite a log of the run to FILE\r\n"
    "/SOURCE=DIR\tthe folder that holds the volumes\r\n"
    "/?\tthis list\r\n\r\n"
    "Exit codes: 0 installed, 1 an error, 2 stopped by the user, 3 a command line that "
    "cannot be used.";

inline constexpr char kUnusableLineIntro[] = "This command line cannot be used: ";
inline constexpr char kLogUnwritableIntro[] = "The log file cannot be written: ";
inline constexpr char kNoDestinationPageText[] =
    "The setup program carries no destination page (dialog \"Main\").";
inline constexpr char kNotADestinationText[] =
    " is not a folder with a drive letter (such as C:\\Program Files\\Product).";
inline constexpr char kDestinationNotMadeText[] = " cannot be created.";
inline constexpr char kUnpackStoppedText[] = "The product's files could not be unpacked.";
