// The signing command of a project ([Output] Sign): a command line with %1 where the file to
// sign goes, for example
//   Sign = osslsigncode sign -certs cert.pem -key key.pem -in %1 -out %1.signed
// The line is divided into words as a shell divides them (blanks apart; '...' keeps every
// character, "..." and a backslash keep the next one) but read by no shell: nothing is
// expanded and the program is started with the words as its arguments. Every %1 stands for
// the file's absolute path, as part of the word it stands in, whatever that path holds;
// %% is one %. The command signs the file in place, or writes the signed copy as the file's
// path with ".signed" added, which then takes the file's place.
#pragma once

#include <string>
#include <vector>

struct SignCommand {
  std::vector<std::string> words;
};

// The command of a Sign line. Throws cli::ToolError saying what is wrong: no words, a quote
// that is not closed, a backslash at the end, no %1, or a % followed by anything but 1 or %.
SignCommand ParseSignCommand(const std::string& line);

// The words with the file's path in place of every %1.
std::vector<std::string> SignWords(const SignCommand& command, const std::string& path);

// Signs the file at path with the command (a relative path is made absolute first): runs it,
// then puts path + ".signed" in the file's place when the command wrote it. Throws
// cli::ToolError naming the file when the command cannot be started or fails, and when the
// file is not signed afterwards (its security directory names no certificate table).
void SignFile(const SignCommand& command, const std::string& path);
