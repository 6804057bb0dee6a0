/*
 * Finds the setup program installed beside the running one through /proc/self/exe, and rewrites a
 * new project's text to rely on it.
 */
#include "tools/pack/installed_setup.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::string> InstalledSetup() {
#if defined(_WIN32)
  return std::nullopt;
#else
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const fs::path setup = self.parent_path().parent_path() / kToolkitShareFolder / "setup.exe";
  if (!fs::is_regular_file(setup, error)) return std::nullopt;
  return setup.string();
#endif
}

std::string WithInstalledSetup(std::string projectText, const std::string& installedSetup) {
  const std::string line = "\nSetup = ";
  // The leading newline finds Setup only at the start of a line. The inserted text goes after that
  // newline and ends in "# ", which turns the old line into a comment.
  const std::size_t at = projectText.find(line);
  if (at == std::string::npos) return projectText;
  projectText.insert(at + 1, "# Left out, Setup is the installed " + installedSetup +
                                 "; name another setup.exe to pack with that one.\n# ");
  return projectText;
}
