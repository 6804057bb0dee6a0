/*
 * Turns the Markdown table under a "## Layout" heading into rows numbered from the top, and finds
 * the folder and row a path belongs to. ReadLayoutTable loads the text and ParseLayoutTable splits
 * it into cells and rows. FolderOf then maps a path to a listed folder, and RowOf takes that exact
 * string to find the row. Both count on the closing slash that AsFolder gives each folder.
 */
#include "tests/layout/layout_table.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace layout {
namespace {

std::string Trim(const std::string& text) {
  const char* space = " \t\r";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The cells of a table line "| a | b | c |", trimmed.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string body = Trim(line);
  // No cells means "not a table line", which ParseLayoutTable uses to find the table's end.
  if (body.size() < 2 || body.front() != '|') return cells;
  body = body.substr(1);
  if (body.back() == '|') body.pop_back();
  std::stringstream stream(body);
  std::string cell;
  while (std::getline(stream, cell, '|')) cells.push_back(Trim(cell));
  return cells;
}

// Makes "./left" into "left/". The closing slash keeps "app/" from matching a path such as
// "apple/x.cpp".
std::string AsFolder(std::string path) {
  if (path.rfind("./", 0) == 0) path = path.substr(2);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::vector<std::string> BacktickedFolders(const std::string& cell) {
  static const std::regex kBackticked("`([^`]+)`");
  std::vector<std::string> folders;
  for (std::sregex_iterator it(cell.begin(), cell.end(), kBackticked), end; it != end; ++it) {
    folders.push_back(AsFolder((*it)[1].str()));
  }
  return folders;
}

bool IsSeparator(const std::vector<std::string>& cells) {
  static const std::regex kDashes(":?-+:?");
  for (const std::string& cell : cells) {
    if (!std::regex_match(cell, kDashes)) return false;
  }
  return !cells.empty();
}

}  // namespace

LayoutTable::LayoutTable(std::vector<LayoutRow> rows) : rows_(std::move(rows)) {}

std::string LayoutTable::FolderOf(const std::string& relativePath) const {
  std::string best;
  for (const LayoutRow& row : rows_) {
    for (const std::string& folder : row.folders) {
      // The longest match wins: with "tests/" and "tests/layout/" both listed, tests/layout/x.cpp
      // goes to the second. Without a match the result stays "", for which RowOf returns null.
      if (relativePath.rfind(folder, 0) == 0 && folder.size() > best.size()) best = folder;
    }
  }
  return best;
}

const LayoutRow* LayoutTable::RowOf(const std::string& folder) const {
  for (const LayoutRow& row : rows_) {
    for (const std::string& listed : row.folders) {
      // The pointer leads into rows_, so it is valid only while the table lives. Checker compares
      // such pointers to recognise peers.
      if (listed == folder) return &row;
    }
  }
  return nullptr;
}

LayoutTable ParseLayoutTable(const std::string& markdown) {
  std::stringstream lines(markdown);
  std::string line;
  bool inSection = false;
  bool inTable = false;
  std::vector<LayoutRow> rows;
  while (std::getline(lines, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (inTable) break;
      inSection = Trim(line.substr(3)) == "Layout";
      continue;
    }
    if (!inSection) continue;
    std::vector<std::string> cells = Cells(line);
    if (cells.empty()) {
      if (inTable) break;
      continue;
    }
    if (!inTable) {
      inTable = IsSeparator(cells);  // the header line comes first, then the dashes
      continue;
    }
    LayoutRow row;
    row.number = static_cast<int>(rows.size()) + 1;
    row.folders = BacktickedFolders(cells[0]);
    // An empty target cell puts the row on top. A row may also have one cell, as getline yields no
    // last cell for "| `a/` ||".
    row.onTop = cells.size() < 2 || cells[1].empty();
    rows.push_back(row);
  }
  if (rows.empty()) throw std::runtime_error("no table under the heading \"## Layout\"");
  return LayoutTable(std::move(rows));
}

LayoutTable ReadLayoutTable(const std::filesystem::path& readme) {
  std::ifstream in(readme);
  if (!in) throw std::runtime_error("cannot read " + readme.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return ParseLayoutTable(text.str());
  } catch (const std::runtime_error& error) {
    // Adds the file's path to the parser's message, which does not know it.
    throw std::runtime_error(readme.string() + ": " + error.what());
  }
}

std::string DescribeRow(const LayoutRow& row) {
  std::string folders;
  for (const std::string& folder : row.folders) folders += (folders.empty() ? "" : ", ") + folder;
  return "row " + std::to_string(row.number) + " (" + folders + ")";
}

}  // namespace layout
