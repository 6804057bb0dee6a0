#include "tests/layout/layer_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <utility>

#include "tests/layout/cmake_reader.h"

namespace layout {
namespace {

namespace fs = std::filesystem;

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".c",   ".cc",  ".cpp", ".cxx", ".h", ".hh",
                                                    ".hpp", ".hxx", ".inc", ".ipp", ".rc"};
  return kExtensions.count(path.extension().string()) != 0;
}

bool IsCMakeFile(const fs::path& path) {
  return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}

fs::path Normalized(const fs::path& path) {
  fs::path normal = fs::absolute(path).lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

// `path` relative to `root`, or "" when it lies outside.
std::string RelativeTo(const fs::path& path, const fs::path& root) {
  std::string relative = Normalized(path).lexically_relative(root).generic_string();
  return relative.empty() || relative.rfind("..", 0) == 0 ? "" : relative;
}

std::string FolderOfFile(const std::string& relative) {
  std::string folder = fs::path(relative).parent_path().generic_string();
  return folder.empty() ? "./" : folder + "/";
}

// The files of a tree, relative to its root, without hidden folders, nested build folders
// (those holding a CMakeCache.txt) and the folders `skip` names.
std::vector<std::string> TreeFiles(const fs::path& root, const std::set<std::string>& skipNames,
                                   const fs::path& skip) {
  std::vector<std::string> files;
  if (root.empty() || !fs::is_directory(root)) return files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    if (it->is_directory()) {
      std::string name = path.filename().string();
      bool hidden = !name.empty() && name[0] == '.';
      if (hidden || skipNames.count(name) != 0 || fs::exists(path / "CMakeCache.txt") ||
          Normalized(path) == skip) {
        it.disable_recursion_pending();
      }
    } else if (it->is_regular_file()) {
      files.push_back(path.lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Include {
  int line = 0;
  std::string name;
};

std::vector<Include> Includes(const fs::path& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  std::smatch match;
  for (int line = 1; std::getline(in, text); ++line) {
    if (std::regex_search(text, match, kInclude)) includes.push_back({line, match[1].str()});
  }
  return includes;
}

class Checker {
 public:
  Checker(const LayoutTable& table, fs::path sourceRoot, fs::path buildRoot)
      : table_(table), root_(std::move(sourceRoot)), build_(std::move(buildRoot)) {}

  LayerReport Run() {
    std::vector<std::string> cmakeFiles;
    for (const std::string& file : TreeFiles(root_, {}, build_)) {
      if (IsCMakeFile(file)) cmakeFiles.push_back(file);
      if (!IsSource(file)) continue;
      ++report_.sources;
      sourceFolders_[table_.FolderOf(file)].push_back(file);
      CheckIncludes(root_ / file, file, file);
    }
    for (const std::string& file : TreeFiles(build_, {"CMakeFiles", "Testing", "_deps"}, {})) {
      if (!IsSource(file)) continue;
      ++report_.generatedSources;
      CheckIncludes(build_ / file, file, BuildName(file));
    }
    report_.cmakeFiles = static_cast<int>(cmakeFiles.size());
    graph_ = ReadBuild(root_, cmakeFiles);
    CheckTargets();
    CheckUses();
    CheckFolders();
    return std::move(report_);
  }

 private:
  // How findings name a file of the build folder: by its place in the tree, when the build
  // folder lies in it.
  std::string BuildName(const std::string& file) const {
    std::string inTree = RelativeTo(build_, root_);
    return (inTree.empty() ? build_.generic_string() : inTree) + "/" + file;
  }

  // The file an include names, relative to the tree (a generated one by the folder it lies
  // in within the build folder); "" when it is none of the tree's.
  std::string Resolve(const std::string& name, const std::string& folder) const {
    std::vector<fs::path> bases = {root_ / folder, root_};
    if (!build_.empty()) bases = {root_ / folder, build_ / folder, root_, build_};
    for (const fs::path& base : bases) {
      fs::path candidate = base / name;
      if (!fs::is_regular_file(candidate)) continue;
      std::string generated = build_.empty() ? "" : RelativeTo(candidate, build_);
      return generated.empty() ? RelativeTo(candidate, root_) : generated;
    }
    return "";
  }

  // `relative` is the file's place in the tree (or the place a generated file belongs to);
  // `shown` the name findings give it.
  void CheckIncludes(const fs::path& path, const std::string& relative, const std::string& shown) {
    std::string folder = fs::path(relative).parent_path().generic_string();
    for (const Include& include : Includes(path)) {
      std::string used = Resolve(include.name, folder);
      if (used.empty()) continue;
      RateFile(shown, include.line, table_.FolderOf(relative), used, "includes " + include.name);
    }
  }

  // Records a finding when `user` may not use `usedFolder` (a folder of the table, or "" for
  // the folder `usedPlace` that is not in it).
  void Rate(const std::string& file, int line, const std::string& user,
            const std::string& usedFolder, const std::string& usedPlace, const std::string& what) {
    const LayoutRow* userRow = table_.RowOf(user);
    if (userRow == nullptr || userRow->onTop || usedFolder == user) return;
    const LayoutRow* usedRow = table_.RowOf(usedFolder);
    Finding finding;
    finding.file = file;
    finding.line = line;
    finding.folder = user;
    finding.row = DescribeRow(*userRow);
    finding.what = what;
    if (usedRow == nullptr) {
      finding.kind = FindingKind::kUnlistedUse;
      finding.usedFolder = usedPlace;
    } else if (!usedRow->onTop && usedRow->number > userRow->number) {
      return;
    } else {
      finding.kind = usedRow == userRow ? FindingKind::kPeer : FindingKind::kUpward;
      finding.usedFolder = usedFolder;
      finding.usedRow = DescribeRow(*usedRow);
    }
    Add(std::move(finding));
  }

  // Rates a use of the file `used` (relative to the tree).
  void RateFile(const std::string& file, int line, const std::string& user, const std::string& used,
                const std::string& what) {
    Rate(file, line, user, table_.FolderOf(used), FolderOfFile(used), what);
  }

  // One finding for each place, folder and folder it uses: a line that runs and depends on
  // the same tool, or links two targets of one folder, is one use of that folder.
  void Add(Finding finding) {
    std::string key = finding.file + ":" + std::to_string(finding.line) + " " + finding.folder +
                      " " + finding.usedFolder + " " +
                      std::to_string(static_cast<int>(finding.kind));
    if (seen_.insert(key).second) report_.findings.push_back(std::move(finding));
  }

  // The folder each target belongs to: that of the CMake file that defines it; for one
  // defined outside the table's folders, that of the first of its sources which lies in one.
  void CheckTargets() {
    for (const auto& [name, target] : graph_.targets) {
      std::string folder = table_.FolderOf(target.site.file);
      if (!folder.empty()) {
        targetFolders_[name] = folder;
        continue;
      }
      for (const std::string& source : target.sources) {
        std::string sourceFolder = table_.FolderOf(source);
        if (sourceFolder.empty()) continue;
        targetFolders_[name] = sourceFolder;
        Finding finding;
        finding.kind = FindingKind::kTargetOutside;
        finding.file = target.site.file;
        finding.line = target.site.line;
        finding.folder = FolderOfFile(target.site.file);
        finding.usedFolder = sourceFolder;
        finding.what = "target " + name + " compiles " + source;
        Add(std::move(finding));
        break;
      }
    }
  }

  void CheckUses() {
    for (const TargetUse& use : graph_.uses) {
      auto user = targetFolders_.find(use.user);
      std::string userFolder =
          user != targetFolders_.end() ? user->second : table_.FolderOf(use.site.file);
      std::string what = DescribeUse(use.kind) + " " + use.used;
      if (!use.site.via.empty()) what += " (through " + use.site.via + ")";
      if (use.kind == UseKind::kCompiles) {
        RateFile(use.site.file, use.site.line, userFolder, use.used, what);
        continue;
      }
      auto used = targetFolders_.find(use.used);
      if (used == targetFolders_.end()) continue;  // defined outside the table, its own finding
      Rate(use.site.file, use.site.line, userFolder, used->second, "", what);
    }
  }

  void CheckFolders() {
    std::set<std::string> owners;
    for (const auto& [name, target] : graph_.targets)
      owners.insert(table_.FolderOf(target.site.file));
    std::map<std::string, std::string> unlisted;  // folder, its first source
    for (const auto& [folder, files] : sourceFolders_) {
      if (folder.empty()) {
        for (const std::string& file : files) unlisted.emplace(FolderOfFile(file), file);
      } else if (owners.count(folder) == 0) {
        Finding finding;
        finding.kind = FindingKind::kNoOwnTarget;
        finding.file = files.front();
        finding.folder = folder;
        finding.row = DescribeRow(*table_.RowOf(folder));
        Add(std::move(finding));
      }
    }
    for (const auto& [folder, file] : unlisted) {
      Finding finding;
      finding.kind = FindingKind::kUnlistedFolder;
      finding.file = file;
      finding.folder = folder;
      Add(std::move(finding));
    }
  }

  const LayoutTable& table_;
  fs::path root_;
  fs::path build_;
  LayerReport report_;
  BuildGraph graph_;
  std::map<std::string, std::string> targetFolders_;
  std::map<std::string, std::vector<std::string>> sourceFolders_;  // "" for no table folder
  std::set<std::string> seen_;
};

}  // namespace

std::string Finding::Describe() const {
  std::string place = file + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
  switch (kind) {
    case FindingKind::kUpward:
      return place + folder + " " + what + " of " + usedFolder + ": " + row + " uses " + usedRow +
             ", a higher row";
    case FindingKind::kPeer:
      return place + folder + " " + what + " of " + usedFolder + ": both in " + row +
             ", whose folders are peers";
    case FindingKind::kUnlistedUse:
      return place + folder + " " + what + " of " + usedFolder + ": " + row + " uses " +
             usedFolder + ", which is not in the layout table";
    case FindingKind::kUnlistedFolder:
      return "folder " + folder + " holds sources (" + file + ") but is not in the layout table";
    case FindingKind::kNoOwnTarget:
      return "folder " + folder + " (" + row + ") holds sources (" + file +
             ") but no CMake file in it defines a target";
    case FindingKind::kTargetOutside:
      return place + what + " of " + usedFolder + ", but is defined in " + folder +
             ", outside the layout table's folders";
  }
  return place + what;
}

LayerReport CheckLayers(const LayoutTable& table, const fs::path& sourceRoot,
                        const fs::path& buildRoot) {
  fs::path build = buildRoot.empty() ? fs::path() : Normalized(buildRoot);
  return Checker(table, Normalized(sourceRoot), build).Run();
}

}  // namespace layout
