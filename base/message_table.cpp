#include "base/message_table.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/code_page.h"
#include "base/line_text.h"

namespace {

using K = MessageKey;
using Values = std::vector<const char*>;
using Needed = std::vector<int>;

constexpr const char* kProduct = "the product's name";
constexpr const char* kLimitSentence =
    " would have %4 characters, more than the %5 that Windows allows.\r\n\r\n"
    "Please choose a shorter folder.";

// A text shown in a message box, which may break lines.
MessageRow Box(K key, const char* name, const char* shownIn, const char* text, Values values = {},
               Needed needed = {}) {
  return {key, name, shownIn, text, std::move(values), std::move(needed), MessagePlace::kShown,
          true};
}

// A caption or a sentence that stands on one line.
MessageRow Line(K key, const char* name, const char* shownIn, const char* text,
                Values values = {}) {
  return {key, name, shownIn, text, std::move(values), {}, MessagePlace::kShown, false};
}

// A text that setup-pack writes into the dialog templates.
MessageRow Stamped(K key, const char* name, const char* shownIn, const char* text, bool lineBreaks,
                   Values values = {}) {
  return {key,       name, shownIn, text, std::move(values), {}, MessagePlace::kStampedInDialogs,
          lineBreaks};
}

std::array<MessageRow, kMessageKeyCount> BuildRows() {
  static const std::string kTooLong =
      std::string("The folder %1 is too long: with it the longest path of %2, %3,") +
      kLimitSentence;
  static const std::string kTooLongForFile =
      std::string(
          "The folder %1 is too long: with it the longest path of %2, for a file name of %3 "
          "characters,") +
      kLimitSentence;
  const Values wildcardInFolder = {"the folder typed", "the character"};
  const Values wildcardInGroup = {"the group typed", "the character"};
  const Values tooLong = {"the folder", kProduct, "the longest path", "its length", "the limit"};
  const Values tooLongForFile = {"the folder", kProduct, "the longest carried file name's length",
                                 "the length", "the limit"};
  return {{
      Box(K::kDiskPrompt, "DiskPrompt", "the joining page's box that asks for the next disk",
          "Please Insert Disk number %1", {"the disk's number"}, {1}),
      Line(K::kErrorReport, "ErrorReport",
           "the error report's first sentence, above the error's own words",
           "Exception %1 in module %2 at %3.",
           {"the error's class", "the program's file", "the address"}),
      Line(K::kApplicationErrorCaption, "ApplicationErrorCaption", "the error report's caption",
           "Application Error"),
      Line(K::kDestinationCaption, "DestinationCaption", "the destination page's caption",
           "Destination Directory"),
      Line(K::kGroupCaption, "GroupCaption", "the program group page's caption", "Program Group"),
      Line(K::kWorkingCaption, "WorkingCaption", "the joining and unpacking pages' caption",
           "Please Stand By..."),
      Line(K::kExitCaption, "ExitCaption",
           "the caption of the box that asks whether to end the setup", "Exit %1", {kProduct}),
      Box(K::kWildcardInFolder, "WildcardInFolder", "the destination page's box for a ? or *",
          "The folder name %1 holds the character %2, which no Windows file or folder name may "
          "hold.",
          wildcardInFolder, {2}),
      Box(K::kWildcardInGroup, "WildcardInGroup", "the program group page's box for a ? or *",
          "The program group name %1 holds the character %2, which no Windows file or folder "
          "name may hold.",
          wildcardInGroup, {2}),
      Box(K::kQuestionMarkNote, "QuestionMarkNote", "after the box's first sentence, for a ?",
          "A character that this computer's code page cannot hold also arrives as ?."),
      Box(K::kAnotherFolder, "AnotherFolder", "the end of the destination page's box for a ? or *",
          "Please enter another folder."),
      Box(K::kAnotherGroup, "AnotherGroup", "the end of the program group page's box for a ? or *",
          "Please enter another program group."),
      Box(K::kCharacterNotInCodePage, "CharacterNotInCodePage",
          "the destination and program group pages' box for a character that the system's code "
          "page cannot hold",
          "The character %1 cannot be used in a folder name on this Windows, whose code page %2 "
          "cannot hold it. Choose another name.",
          {"the character, as U+XXXX", "the system's code page"}, {1}),
      Box(K::kFolderTooLong, "FolderTooLong",
          "the destination page's box for a folder too long for the product's own files",
          kTooLong.c_str(), tooLong, {5}),
      Box(K::kFolderTooLongForFile, "FolderTooLongForFile",
          "the destination page's box for a folder too long for the longest carried file",
          kTooLongForFile.c_str(), tooLongForFile, {5}),
      Box(K::kUninstallQuestion, "UninstallQuestion", "the uninstaller's question",
          "Remove %1 and all of its components?", {kProduct}),
      Box(K::kNothingLeft, "NothingLeft", "the uninstaller's box when nothing is left",
          "There is nothing left of %1 to remove.", {kProduct}),
      Box(K::kRemoved, "Removed", "the uninstaller's last box, its first line",
          "%1 has been removed.", {kProduct}),
      {K::kKeptLine,
       "KeptLine",
       "the uninstaller's last box, one line for each thing kept",
       "Kept %1: %2",
       {"what was kept", "why"},
       {1, 2},
       MessagePlace::kShown,
       false},
      Box(K::kNothingRemoved, "NothingRemoved", "the end of the uninstaller's refusal to start",
          "Nothing was removed."),
      Box(K::kListUnusable, "ListUnusable",
          "the uninstaller's refusal of a missing or damaged list",
          "This uninstaller cannot remove its product. Its list of files %1",
          {"what is wrong with the list"}, {1}),
      Box(K::kNoInstallFolder, "NoInstallFolder",
          "the uninstaller's refusal when started without its full path",
          "The install folder cannot be told from this program's path \"%1\": start it from the "
          "product's folder by its full path.",
          {"the path it was started by"}),
      Box(K::kNoWindowsFolder, "NoWindowsFolder",
          "the uninstaller's refusal when the Windows folder is unknown",
          "The Windows folder cannot be found."),
      Box(K::kNoProgramsFolder, "NoProgramsFolder",
          "the uninstaller's refusal when the Programs folder is unknown",
          "The Programs folder is not known: the value \"programs\" of HKEY_CURRENT_USER\\"
          "Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders is missing. "
          "Set it to the folder of the Start menu's programs and run this again."),
      Stamped(K::kOkButton, "OkButton", "the pages' OK button", "OK", false),
      Stamped(K::kCancelButton, "CancelButton", "the pages' Cancel button", "Cancel", false),
      Stamped(K::kDestinationText, "DestinationText", "the destination page's text",
              "Please enter the drive and directory folder where you would like %1 to be "
              "located. To accept the default drive and directory simply press ENTER.",
              true, {kProduct}),
      Stamped(K::kGroupText, "GroupText", "the program group page's text",
              "Please enter the name of the program group that you would like %1 to use. To "
              "accept the default, simply press ENTER.",
              true, {kProduct}),
      Stamped(K::kJoiningText, "JoiningText", "the joining page's text above its meter",
              "Installing the %1 files.", true, {kProduct}),
      Stamped(K::kUnpackingText, "UnpackingText", "the unpacking page's text above its meter",
              "Uncompressing the %1 files:", true, {kProduct}),
  }};
}

// The placeholder numbers a text uses, in the order they stand.
std::vector<int> PlaceholdersIn(const std::string& text) {
  std::vector<int> found;
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '%') continue;
    const char next = text[at + 1];
    if (next >= '1' && next <= '9') found.push_back(next - '0');
    ++at;  // %% and %N are two characters; a lone % before anything else stands as it is
  }
  return found;
}

std::string KnownPlaceholders(const MessageRow& row) {
  if (row.placeholders.empty()) return std::string(row.name) + " takes no placeholders";
  std::string list;
  for (std::size_t i = 0; i < row.placeholders.size(); ++i) {
    if (i > 0) list += i + 1 == row.placeholders.size() ? " and " : ", ";
    list += "%" + std::to_string(i + 1) + " (" + row.placeholders[i] + ")";
  }
  return std::string(row.name) + " knows only " + list;
}

// The text between a quoted value's quotes, its \r\n as line breaks.
std::optional<std::string> QuotedText(const std::string& value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  return UnescapeLineBreaks(value.substr(1, value.size() - 2));
}

std::string EscapedLineBreaks(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += "\\r\\n";
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace

const std::array<MessageRow, kMessageKeyCount>& MessageRows() {
  static const std::array<MessageRow, kMessageKeyCount> kRows = BuildRows();
  return kRows;
}

const MessageRow& Row(MessageKey key) { return MessageRows()[static_cast<std::size_t>(key)]; }

std::optional<MessageKey> FindMessageKey(const std::string& name) {
  for (const MessageRow& row : MessageRows())
    if (name == row.name) return row.key;
  return std::nullopt;
}

std::string NearestMessageKey(const std::string& name) {
  std::vector<std::string> known;
  for (const MessageRow& row : MessageRows()) known.emplace_back(row.name);
  return NearestName(name, known);
}

std::string PlaceholderProblem(MessageKey key, const std::string& text) {
  const MessageRow& row = Row(key);
  const std::vector<int> used = PlaceholdersIn(text);
  for (int number : used) {
    if (static_cast<std::size_t>(number) > row.placeholders.size())
      return "%" + std::to_string(number) + " stands for nothing here: " + KnownPlaceholders(row);
  }
  for (int number : row.needed) {
    if (std::find(used.begin(), used.end(), number) == used.end()) {
      return "it lacks %" + std::to_string(number) + " (" + row.placeholders[number - 1] +
             "), without which the message cannot tell the user what it must";
    }
  }
  return "";
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    const auto index = static_cast<std::size_t>(next - '1');
    if (text[at] == '%' && next == '%') {
      out += '%';
      ++at;
    } else if (text[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
      out += values[index];
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

MessageTable::MessageTable() {
  for (const MessageRow& row : MessageRows())
    texts_[static_cast<std::size_t>(row.key)] = row.defaultText;
}

MessageTable MessageTable::Parse(const std::string& text, const std::string& source) {
  MessageTable table;
  // Split by hand rather than through the library's streams: both programs link this file,
  // and the streams would more than double their size.
  const std::string body = WithoutByteOrderMark(text);
  std::map<std::string, int> seen;
  int number = 0;
  for (std::size_t start = 0; start < body.size();) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    const std::string line = Trim(body.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const auto fail = [&](const std::string& what) {
      throw MessageTableError(source + ":" + std::to_string(number) + ": " + what);
    };
    const std::size_t equals = line.find('=');
    const std::string name = Trim(line.substr(0, equals));
    const std::optional<std::string> value =
        equals == std::string::npos ? std::nullopt : QuotedText(Trim(line.substr(equals + 1)));
    if (!value) fail("expected Key = \"text\": " + line);
    const std::optional<MessageKey> key = FindMessageKey(name);
    if (!key) fail("unknown key " + name);
    if (!seen.emplace(name, number).second)
      fail(name + " is given twice (first on line " + std::to_string(seen[name]) + ")");
    const std::string problem = PlaceholderProblem(*key, *value);
    if (!problem.empty()) fail(name + ": " + problem);
    table.texts_[static_cast<std::size_t>(*key)] = *value;
  }
  return table;
}

const std::string& MessageTable::Text(MessageKey key) const {
  return texts_[static_cast<std::size_t>(key)];
}

bool MessageTable::IsPlainAscii() const {
  for (const std::string& text : texts_)
    if (!::IsPlainAscii(text)) return false;
  return true;
}

std::string MessageTable::Format(MessageKey key, const std::vector<std::string>& values) const {
  return FillPlaceholders(Text(key), values);
}

std::string MessageTableText(const std::map<MessageKey, std::string>& texts) {
  std::string text;
  for (const auto& [key, value] : texts) {
    if (Row(key).place == MessagePlace::kStampedInDialogs) continue;
    text += std::string(Row(key).name) + " = \"" + EscapedLineBreaks(value) + "\"\r\n";
  }
  return text;
}
