/*
 * Runs a program from a list of words, waits for it to end, and returns an empty string on success
 * or one sentence saying what went wrong. RunProgram checks the list and passes it to the Run
 * built for the platform. No shell is involved, so wildcards and redirections in the words are not
 * interpreted.
 */
#include "tools/pack/run_program.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program; passing environ on gives the child this process's
// environment.
extern char** environ;
#endif

namespace {

#if defined(_WIN32)
// One argument quoted as the C runtime's command-line reader takes it apart again: in double
// quotes, backslashes doubled in front of a quote and at the end.
std::string Quoted(const std::string& word) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three, then the quote; backslashes before other
    // characters stay single.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Without the doubling, a word ending in a backslash would escape its closing quote.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string Run(const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back(Quoted(word));
  // The pointers lead into quoted, so it must be complete first: growing it could move the
  // strings.
  std::vector<const char*> argv;
  for (const std::string& word : quoted) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  const intptr_t code = _spawnvp(_P_WAIT, words[0].c_str(), argv.data());
  if (code == -1) return "cannot start " + words[0] + ": " + std::strerror(errno);
  if (code != 0) return words[0] + " ended with exit code " + std::to_string(code);
  return "";
}
#else
// Owns the spawn's file actions, so they are released on every path.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

std::string Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  FileActions actions;
  // Sends the child's standard output to standard error, keeping this tool's own output apart.
  posix_spawn_file_actions_adddup2(actions.Get(), STDERR_FILENO, STDOUT_FILENO);
  pid_t child = 0;
  // The error number is the return value, not errno.
  const int error = posix_spawnp(&child, argv[0], actions.Get(), nullptr, argv.data(), environ);
  if (error != 0) return "cannot start " + words[0] + ": " + std::strerror(error);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A signal to this process may interrupt the wait, which is then simply repeated.
    if (errno != EINTR) return "cannot wait for " + words[0] + ": " + std::strerror(errno);
  }
  // Tested first, because the exit status has meaning only for a child that ended by itself.
  if (WIFSIGNALED(status))
    return words[0] + " was stopped by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0)
    return words[0] + " ended with exit code " + std::to_string(WEXITSTATUS(status));
  return "";
}
#endif

}  // namespace

std::string RunProgram(const std::vector<std::string>& words) {
  // Both versions of Run read words[0] without checking.
  if (words.empty() || words[0].empty()) return "cannot start a program without a name";
  return Run(words);
}
