/*
 * Turns a project's Sign line into words, runs them on a file and checks that the file came out
 * signed. ParseSignCommand divides the line with WordReader and tries the % rules on each word, so
 * a bad line is refused before anything runs. SignFile later fills in the path through SignWords,
 * hands the words to RunProgram, moves a signed copy into place and looks for a certificate table.
 * Failures surface as cli::ToolError.
 */
#include "tools/pack/sign_command.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/certificate_table.h"
#include "tools/pack/cli.h"
#include "tools/pack/run_program.h"

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Divides the line into words by blanks and quotes, as described in the header.
class WordReader {
 public:
  explicit WordReader(const std::string& line) : line_(line) {}

  std::vector<std::string> Words() {
    while (at_ < line_.size()) {
      if (IsBlank(line_[at_])) {
        ++at_;
        continue;
      }
      words_.push_back(Word());
    }
    return words_;
  }

 private:
  // Quoted and bare stretches that touch join into one word: a'b c'd gives "ab cd", and '' alone
  // gives an empty word rather than none.
  std::string Word() {
    std::string word;
    while (at_ < line_.size() && !IsBlank(line_[at_])) {
      const char c = line_[at_++];
      if (c == '\'') {
        word += Until('\'');
      } else if (c == '"') {
        word += Until('"');
      } else if (c == '\\') {
        word += Escaped();
      } else {
        word += c;
      }
    }
    return word;
  }

  // The characters up to the closing quote, which is passed over.
  std::string Until(char quote) {
    std::string text;
    while (at_ < line_.size() && line_[at_] != quote) {
      // Only double quotes give the backslash a meaning, so \" does not end the text; between
      // single quotes it is an ordinary character.
      if (quote == '"' && line_[at_] == '\\') {
        ++at_;
        text += Escaped();
      } else {
        text += line_[at_++];
      }
    }
    if (at_ == line_.size()) {
      throw cli::ToolError(std::string("Sign has a ") + quote +
                           " that is not closed: close it, or quote the word with the other quote");
    }
    ++at_;
    return text;
  }

  char Escaped() {
    if (at_ == line_.size()) {
      throw cli::ToolError("Sign ends in a backslash: remove it, or quote the word that has it");
    }
    return line_[at_++];
  }

  // Held by reference, so the line must outlive the reader.
  const std::string& line_;
  std::size_t at_ = 0;
  std::vector<std::string> words_;
};

// The word with path in place of each %1 and % for each %%; throws for any other % use.
std::string Substituted(const std::string& word, const std::string& path, bool& used) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // A % at the end of the word gets '\0' here and so is refused below.
    const char next = i + 1 < word.size() ? word[i + 1] : '\0';
    if (next != '1' && next != '%') {
      throw cli::ToolError("Sign has a % that is neither %1 (the file to sign) nor %% (a %): " +
                           word);
    }
    out += next == '1' ? path : "%";
    used = used || next == '1';
    // Skips the character after the %, so %%1 gives the two characters %1 and does not count as
    // naming the file. The inserted path is not scanned again, so a % in it stays as it is.
    ++i;
  }
  return out;
}

std::vector<std::uint8_t> Head(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> head(trailer::kHeaderProbeSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the probe gives just the bytes it has, and one that cannot be opened gives
  // none.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

}  // namespace

SignCommand ParseSignCommand(const std::string& line) {
  SignCommand command{WordReader(line).Words()};
  if (command.words.empty()) throw cli::ToolError("Sign needs a command");
  bool used = false;
  // The substituted text is dropped; the call is made for its exception and for the flag.
  for (const std::string& word : command.words) Substituted(word, "", used);
  if (!used) {
    throw cli::ToolError(
        "Sign names no %1: put %1 where the command takes the file to sign, for example "
        "osslsigncode sign -certs cert.pem -key key.pem -in %1 -out %1.signed");
  }
  return command;
}

std::vector<std::string> SignWords(const SignCommand& command, const std::string& path) {
  std::vector<std::string> words;
  bool used = false;
  for (const std::string& word : command.words) words.push_back(Substituted(word, path, used));
  return words;
}

void SignFile(const SignCommand& command, const std::string& path) {
  const std::string absolute = fs::absolute(path).string();
  const std::string signedCopy = absolute + ".signed";
  std::error_code ignored;
  // A copy left by an earlier run would otherwise be taken for this run's result.
  fs::remove(signedCopy, ignored);
  const std::string problem = RunProgram(SignWords(command, absolute));
  if (!problem.empty()) {
    // A failed command may have written part of its copy.
    fs::remove(signedCopy, ignored);
    throw cli::ToolError("cannot sign " + path + ": " + problem + " (the project's Sign line)");
  }
  std::error_code error;
  if (fs::is_regular_file(signedCopy, error)) {
    fs::rename(signedCopy, absolute, error);
    if (error) {
      throw cli::ToolError("cannot put the signed copy " + signedCopy + " in the place of " + path +
                           ": " + error.message());
    }
  }
  // Read after the rename, so the check covers both ways of signing.
  const std::vector<std::uint8_t> head = Head(absolute);
  if (!trailer::FindCertificateTable(head.data(), head.size())) {
    throw cli::ToolError("the Sign command left " + path +
                         " unsigned: it must sign %1 in place or write %1.signed");
  }
}
