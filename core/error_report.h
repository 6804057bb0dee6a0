// The top-level error report: the one place where the errors that end the setup program
// (SetupError, core/errors.h) are caught and told to the user.
#pragma once

#include <functional>
#include <string>

#include "core/errors.h"

// The program's ErrorReport sentence, by default "Exception <className> in module <moduleName>
// at <address>.", then "\n<message>", followed by "."
// when the message does not end with one. The address is written as hexadecimal digits in
// upper case, two for each byte of a pointer (8 on 32-bit Windows).
std::string FormatErrorReport(const std::string& className, const std::string& moduleName,
                              const void* address, const std::string& message);

// The program's file name (GetModuleFileNameA) without its directory.
std::string ProgramFileName();

// The report for an error of this program: the module name is the program's file name
// (GetModuleFileNameA) without its directory.
std::string ErrorReportText(const SetupError& error);

// Shows a report to the user: a message box in the setup program, standard error in tools.
using ShowReport = std::function<void(const std::string& text)>;

// Writes the report and a line feed to standard error (the tools' way).
void PrintErrorReport(const std::string& text);

// Runs an entry point's body and gives its exit code. A SetupError that leaves the body is
// caught here: its report goes to show, and the result is 1. Other exceptions pass through.
int RunGuarded(const std::function<int()>& body, const ShowReport& show);
