// The setup program's and the uninstaller's own words: one text for each key, today's English
// unless a product gives its own in the [Messages] section of its project.
//
// setup-pack stamps the texts a product gives as the resource RCDATA "MESSAGES" of setup.exe
// and of the UnInstal.Exe it carries, in the profile's form: one `Key = "text"` a line, the
// four characters \r\n standing for a line break, the texts in the product's code page. A
// program without that resource shows every default. The dialogs' own texts (the buttons'
// captions and the pages' static texts) are not read at run time: setup-pack writes them into
// the dialog templates, so they are stamped there and left out of the resource.
//
// Placeholders: %1 to %9 stand for the values each key names (kMessageRows); %% stands for a
// percent sign. A text may use only its key's placeholders, and must keep those that its key
// marks as needed (a disk prompt without the disk's number tells the user nothing).
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The resource's name; its type is RT_RCDATA.
inline constexpr char kMessagesResourceName[] = "MESSAGES";

enum class MessageKey : std::size_t {
  kDiskPrompt,
  kErrorReport,
  kApplicationErrorCaption,
  kDestinationCaption,
  kGroupCaption,
  kWorkingCaption,
  kExitCaption,
  kWildcardInFolder,
  kWildcardInGroup,
  kQuestionMarkNote,
  kAnotherFolder,
  kAnotherGroup,
  kCharacterNotInCodePage,
  kFolderTooLong,
  kFolderTooLongForFile,
  kUninstallQuestion,
  kNothingLeft,
  kRemoved,
  kKeptLine,
  kNothingRemoved,
  kListUnusable,
  kNoInstallFolder,
  kNoWindowsFolder,
  kNoProgramsFolder,
  kOkButton,
  kCancelButton,
  kDestinationText,
  kGroupText,
  kJoiningText,
  kUnpackingText,
  kCount
};

// Where a text goes: a message box or window caption that the program shows from the table,
// or a text that setup-pack writes into the dialog templates.
enum class MessagePlace { kShown, kStampedInDialogs };

struct MessageRow {
  MessageKey key;
  const char* name;
  const char* shownIn;
  const char* defaultText;
  // What %1, %2, ... stand for, in order; as many as the key knows.
  std::vector<const char*> placeholders;
  // The placeholders a text must keep, by number.
  std::vector<int> needed;
  MessagePlace place;
  // Whether the text may break lines (\r\n): message boxes and static texts may.
  bool lineBreaks;
};

constexpr std::size_t kMessageKeyCount = static_cast<std::size_t>(MessageKey::kCount);

// Every key in the order above.
const std::array<MessageRow, kMessageKeyCount>& MessageRows();
const MessageRow& Row(MessageKey key);

// The key of that name (letter case counts), if any.
std::optional<MessageKey> FindMessageKey(const std::string& name);

// The known key whose name is nearest to name (fewest letters to change, add or drop).
std::string NearestMessageKey(const std::string& name);

// Empty when text uses its key's placeholders rightly; otherwise what is wrong, for example
// "%2 stands for nothing here: DiskPrompt knows only %1 (the disk's number)".
std::string PlaceholderProblem(MessageKey key, const std::string& text);

// text with %1 ... %9 replaced by values (one pass: a value is not scanned again) and %% by %.
// A placeholder without a value, and a % before anything else, stand as they are.
std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values);

// A table that cannot be read: what() says where and why.
class MessageTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts of one program run: the defaults, with those a product gives in their place.
class MessageTable {
 public:
  MessageTable();

  // Reads the resource's text (see above); source names it in errors. Throws
  // MessageTableError for a line that is not `Key = "text"`, an unknown or repeated key, or a
  // text whose placeholders do not fit its key.
  static MessageTable Parse(const std::string& text, const std::string& source);

  const std::string& Text(MessageKey key) const;
  // True when no text holds a byte beyond ASCII: then the texts read alike in every code page.
  bool IsPlainAscii() const;
  // The key's text with its placeholders filled.
  std::string Format(MessageKey key, const std::vector<std::string>& values) const;

 private:
  std::array<std::string, kMessageKeyCount> texts_;
};

// The resource's text for the texts given (keys stamped in the dialogs left out): one line
// each, in the order of the keys, ending in \r\n. Parse reads it back.
std::string MessageTableText(const std::map<MessageKey, std::string>& texts);
