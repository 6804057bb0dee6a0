// Running another program for setup-pack (a signing tool, mtools, xorriso) without a shell:
// its words go to it as they are, so no blank, quote or "$" in a file's name is read as
// anything but part of that name.
#pragma once

#include <string>
#include <vector>

// Runs words[0] (looked up in PATH when it holds no '/') with words as its arguments, its
// standard output sent to setup-pack's standard error so that it cannot mix with setup-pack's
// own summary, and waits for it. Gives "" when it ends with exit code 0, otherwise what went
// wrong: "cannot start NAME: REASON", "NAME ended with exit code N" or "NAME was stopped by
// signal N".
std::string RunProgram(const std::vector<std::string>& words);
