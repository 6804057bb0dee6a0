// The layout table of README.md: the layers of the tree from the top down, each row one or
// more folders. It is the one description of the layers; layer_check.h holds the tree to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layout {

// One row of the table: its folders, each a path relative to the source root ending in '/'.
// A row without a target (the tests and the benchmarks) is not a layer but sits on top of all
// of them.
struct LayoutRow {
  int number = 0;  // 1 for the table's first row
  std::vector<std::string> folders;
  bool onTop = false;
};

class LayoutTable {
 public:
  explicit LayoutTable(std::vector<LayoutRow> rows);

  const std::vector<LayoutRow>& Rows() const { return rows_; }
  // The deepest folder of the table that holds the relative path, or "" when none does.
  std::string FolderOf(const std::string& relativePath) const;
  // The row that lists the folder (one that FolderOf gave), or nullptr.
  const LayoutRow* RowOf(const std::string& folder) const;

 private:
  std::vector<LayoutRow> rows_;
};

// Reads the first table under the heading "## Layout": rows in order, the folders the
// backticked paths of each row's first cell. Throws std::runtime_error when there is none.
LayoutTable ParseLayoutTable(const std::string& markdown);
LayoutTable ReadLayoutTable(const std::filesystem::path& readme);

// "row 3 (payload/)": how findings name a row.
std::string DescribeRow(const LayoutRow& row);

}  // namespace layout
