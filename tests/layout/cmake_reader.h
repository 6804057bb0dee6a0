// A reader of the project's CMake files that finds which targets each folder defines and
// which targets it uses. It follows the build from the root CMakeLists.txt through include()
// and add_subdirectory(), binds the arguments of the project's own functions, and takes every
// branch of every if(): a use in either build (Linux or Windows) is a use.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layout {

// Where a command stands: the file (relative to the source root) and line of the command in
// the folder's own CMake file; when it runs in the body of a function, `via` names that
// function and the place of the command in its body.
struct CMakeSite {
  std::string file;
  int line = 0;
  std::string via;
};

struct TargetDefinition {
  std::string name;
  CMakeSite site;
  // The sources it compiles, relative to the source root; a generated source in the build
  // folder by the folder it was generated for.
  std::vector<std::string> sources;
};

enum class UseKind { kLinks, kDependsOn, kRuns, kTakesObjectsOf, kCompiles };

// One use of a target (or, for kCompiles, of a source file) at a site.
struct TargetUse {
  CMakeSite site;
  std::string user;  // the target that uses it; "" when it is the site's folder (a command)
  UseKind kind = UseKind::kLinks;
  std::string used;  // a target's name, or a source's relative path for kCompiles
};

struct BuildGraph {
  std::map<std::string, TargetDefinition> targets;
  std::vector<TargetUse> uses;
};

// Reads the build from sourceRoot/CMakeLists.txt, then every file of cmakeFiles (relative to
// the source root) that the build does not reach, each on its own.
BuildGraph ReadBuild(const std::filesystem::path& sourceRoot,
                     const std::vector<std::string>& cmakeFiles);

// "links", "runs", ...: how findings name a use.
std::string DescribeUse(UseKind kind);

}  // namespace layout
