// Holds a tree to the layout table of its README.md: every #include of its sources and
// headers (and of the sources its build generates), and every use of a target in its CMake
// files, must point down the table.
//
// The rules, read from the table alone:
// - A folder uses only the folders of the rows below its own. Folders of one row are peers
//   and use neither each other: where one must use another, the table gives it a row of its
//   own below the other.
// - A row without a target (the tests and the benchmarks) sits on top: its folders may use
//   every folder, and no layer may use them. The tests are not held to the layer of the
//   folder they test: their build takes every branch of the shared test function, so each
//   test would seem to link the profile start values of core/ (which WITHOUT_PROFILE tests
//   do not), and the scenario runs in tests/driver/ drive the whole program by design.
// - A file belongs to the deepest folder of the table that holds it; a source the build
//   generates belongs to the folder it is generated in (build/core/x.cpp to core/).
// - A target belongs to the folder whose CMake file defines it (the caller's, when a
//   function of cmake/ defines it). A folder uses a target when it links it, depends on it,
//   runs it in a custom command or takes its objects, and uses the files that its target
//   compiles.
// - A folder that holds sources must be in the table and must define its own target.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/layout/layout_table.h"

namespace layout {

enum class FindingKind {
  kUpward,          // a use of a folder in a higher row
  kPeer,            // a use of another folder of the same row
  kUnlistedUse,     // a use of a file of a folder that is not in the table
  kUnlistedFolder,  // a folder that holds sources but is not in the table
  kNoOwnTarget,     // a folder of the table that holds sources but defines no target
  kTargetOutside,   // a target defined outside the table's folders that compiles their sources
};

struct Finding {
  FindingKind kind = FindingKind::kUpward;
  std::string file;  // relative to the source root (a generated source under the build folder)
  int line = 0;
  std::string folder;  // the folder the file is in, or the folder the finding is about
  std::string usedFolder;
  std::string row;  // DescribeRow of the folder's row, when it has one
  std::string usedRow;
  std::string what;  // "includes platform/x.h", "links setup_x", "runs x (through f at ...)"

  std::string Describe() const;
};

struct LayerReport {
  std::vector<Finding> findings;
  int sources = 0;           // the sources and headers read in the source tree
  int generatedSources = 0;  // those read in the build folder
  int cmakeFiles = 0;
};

// Checks the tree at sourceRoot against `table`; buildRoot, when not empty, is a build folder
// whose generated sources are read too. Build folders in the tree (those that hold a
// CMakeCache.txt) and hidden folders are not part of it.
LayerReport CheckLayers(const LayoutTable& table, const std::filesystem::path& sourceRoot,
                        const std::filesystem::path& buildRoot);

}  // namespace layout
