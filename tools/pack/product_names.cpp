/*
 * Derives the names in an installation profile from a product's name, maker and main program, and
 * finds the settings where one of these is still to be given. ProfileForProduct takes placeholders
 * like real names, so they are carried into derived values such as BannerTitle. PlaceholderProblem
 * looks for the same header constants in the project's text, which is why both must go on using
 * them.
 */
#include "tools/pack/product_names.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "base/line_text.h"
#include "tools/pack/cli.h"

namespace fs = std::filesystem;

namespace {

// The first letters of the name's first two words, or the first two letters of a name of one
// word, in capitals: "Pebblefield Mines" gives "PM".
std::string Initials(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, so that it is pushed like the others. Punctuation splits
  // too: "Harrow's Mine" gives HARROW, S and MINE, hence "HS".
  for (char ch : name + " ") {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  // A name without a letter or digit, such as "---", still gets two characters.
  if (words.empty()) return "XX";
  if (words.size() == 1) return words[0].substr(0, 2);
  return words[0].substr(0, 1) + words[1].substr(0, 1);
}

std::string Stem(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  // Cuts at the last dot, so "A.B.EXE" gives "A.B"; a name whose one dot comes first, such as
  // ".EXE", stays whole instead of becoming empty.
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

struct Placeholder {
  int line;
  std::string key;
};

}  // namespace

void CheckProductName(const std::string& text, const char* option) {
  // Bytes from 0x80 up pass, so a UTF-8 name is accepted here whatever the code page.
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7F || ch == '"') {
      throw cli::ToolError(std::string(option) + " '" + text +
                           "' holds a control character or a double quote, which the profile's "
                           "texts cannot hold: give the name without it");
    }
  }
  if (Trim(text).empty()) throw cli::ToolError(std::string(option) + " needs a name");
}

// base is a copy, and the fields not set here keep the values it came with. The folder of mainPath
// is dropped: "bin/MINES.EXE" gives MainExeName "MINES.EXE" and the first volume "MINES.001".
InstallProfileRecord ProfileForProduct(const ProductNames& names, InstallProfileRecord base) {
  const std::string mainName = fs::path(names.mainPath).filename().string();
  const std::string stem = Stem(mainName);
  base.ProductName = names.name;
  base.BannerTitle = names.name + " Installation";
  base.NoticeLine = "(c) " + names.company;
  base.Company = names.company;
  base.MainExeName = mainName;
  base.GroupName = names.name;
  base.DefaultInstallDir = "C:\\Program Files\\" + names.name;
  base.FirstVolumeName = stem + ".001";
  base.JoinedArchiveName = stem + "._" + Initials(names.name);
  base.RememberedDirKey = "Software\\" + names.company;
  base.RememberedDirSubkey = names.name;
  base.ProgramFilesFolder = names.name;
  base.FinishedTextPrefix =
      names.name + " has been successfully installed.\r\n\r\nDo you wish to run ";
  return base;
}

std::string PlaceholderProblem(const std::string& text, const std::string& path) {
  std::istringstream lines(text);
  std::string raw;
  std::vector<Placeholder> found;
  for (int number = 1; std::getline(lines, raw); ++number) {
    const std::string line = Trim(raw);
    // Comments and section headings may mention a placeholder without counting; their lines are
    // still numbered, since the loop header does that.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    for (const char* placeholder : {kProductPlaceholder, kCompanyPlaceholder, kMainPlaceholder}) {
      if (line.find(placeholder) == std::string::npos) continue;
      found.push_back({number, Trim(line.substr(0, line.find('=')))});
      // One entry is enough for a line that holds several placeholders.
      break;
    }
  }
  if (found.empty()) return "";
  std::string others;
  for (std::size_t i = 1; i < found.size(); ++i) {
    others += (i > 1              ? ", "
               : found.size() > 2 ? "; so do lines "
                                  : "; so does line ") +
              std::to_string(found[i].line) + " (" + found[i].key + ")";
  }
  return path + ":" + std::to_string(found[0].line) + ": " + found[0].key +
         " holds one of the template's placeholders" + others + ": put the product's name for " +
         kProductPlaceholder + ", its maker's for " + kCompanyPlaceholder +
         " and its main program's for " + kMainPlaceholder +
         ", or write the project anew with setup-pack new PROJECT.ini --name NAME --company "
         "COMPANY --main MAIN.EXE";
}
