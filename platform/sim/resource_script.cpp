#include "platform/sim/resource_script.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/windowing.h"

namespace sim {

namespace {

enum class TokenKind { kWord, kNumber, kString, kPunct, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // a word, a string's contents, or the punctuation character
  long value = 0;    // a number
  int line = 0;
};

// Splits the script into tokens: words, numbers, quoted strings and punctuation; passes over
// comments and preprocessor lines.
class Lexer {
 public:
  Lexer(const std::string& text, const std::string& name) : text_(text), name_(name) {}

  // The list ends with exactly one kEnd token, even for empty text. The parser's Peek and Take
  // rely on that: they never check for an empty list.
  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    for (;;) {
      SkipBlanks();
      Token token = Next();
      tokens.push_back(token);
      if (token.kind == TokenKind::kEnd) return tokens;
    }
  }

 private:
  // Gives NUL past the end of the text, so the scanning loops and two-character tests need no
  // bounds checks of their own.
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  void SkipBlanks() {
    for (;;) {
      char c = Peek();
      if (c == '\n') {
        ++line_;
        ++pos_;
        // Blanks and tabs leave this flag set, so an indented # still starts a preprocessor line;
        // Next clears it, so a # after a token on the same line becomes punctuation.
        atLineStart_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        // Stops in front of the newline, which the next round of the loop then counts; consuming
        // it here would make later line numbers too small.
        SkipLine();
      } else if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
      } else if (c == '#' && atLineStart_) {
        SkipLine();
      } else {
        return;
      }
    }
  }

  void SkipBlockComment() {
    pos_ += 2;
    while (pos_ < text_.size() && !(Peek() == '*' && Peek(1) == '/')) {
      // Newlines inside the comment bypass SkipBlanks, so they are counted here to keep later
      // error lines right.
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    pos_ += 2;
  }

  // Expects SkipBlanks to have run just before. The first character picks the token kind; any
  // character that starts no string, number or word becomes one-character punctuation, and the
  // parser decides whether it is acceptable there.
  Token Next() {
    Token token;
    token.line = line_;
    atLineStart_ = false;
    char c = Peek();
    if (c == '\0') return token;
    if (c == '"') return String(token);
    if (std::isdigit(static_cast<unsigned char>(c))) return Number(token);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      token.kind = TokenKind::kWord;
      while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')
        token.text += text_[pos_++];
      return token;
    }
    token.kind = TokenKind::kPunct;
    token.text = std::string(1, c);
    ++pos_;
    return token;
  }

  // Takes the whole run of letters and digits before converting, so "12ab" is reported as one
  // malformed number instead of splitting into 12 and a word.
  Token Number(Token token) {
    token.kind = TokenKind::kNumber;
    std::size_t start = pos_;
    while (std::isalnum(static_cast<unsigned char>(Peek()))) ++pos_;
    std::string digits = text_.substr(start, pos_ - start);
    // One long suffix is dropped first, because strtol would stop at it: "0x10L" becomes "0x10"
    // and gives 16.
    if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix: "0x10" is 16, "010" is 8 and "10" is 10.
    token.value = std::strtol(digits.c_str(), &end, 0);
    if (*end != '\0') Fail(token.line, "malformed number " + digits);
    return token;
  }

  // A quoted string; "" stands for one quote, and \n, \t, \\ and \" are escapes.
  Token String(Token token) {
    token.kind = TokenKind::kString;
    ++pos_;
    for (;;) {
      char c = Peek();
      if (c == '\0' || c == '\n') Fail(token.line, "unterminated string");
      ++pos_;
      if (c == '"') {
        // A quote directly followed by another is content, so "a""b" yields a"b; any other quote
        // closes the string.
        if (Peek() != '"') return token;
        ++pos_;
      } else if (c == '\\') {
        char e = Peek();
        ++pos_;
        // The character after a backslash is taken here, past the quote test above, so an escaped
        // quote cannot close the string. An escape outside n, t and r stands for the character
        // itself.
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
      token.text += c;
    }
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ResourceScriptError(name_ + ":" + std::to_string(line) + ": " + what);
  }

  // Both are references, so the text and the name must outlive the lexer.
  const std::string& text_;
  const std::string& name_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
};

// Only the first argument is upper-cased, so the second must be given in upper case. Both must end
// together: "BEG" does not match "BEGIN".
bool SameWord(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Reads statements from the token list.
class Parser {
 public:
  // Takes over the token list but keeps only a reference to the name, which must outlive the
  // parser.
  Parser(std::vector<Token> tokens, const std::string& name)
      : tokens_(std::move(tokens)), name_(name) {}

  ResourceScript Script() {
    ResourceScript script;
    while (Peek().kind != TokenKind::kEnd) Statement(script);
    return script;
  }

 private:
  const Token& Peek(std::size_t ahead = 0) const {
    std::size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  Token Take() {
    Token token = Peek();
    // Never moves past the final kEnd token, so taking at the end of the script yields kEnd again
    // and each caller fails on it with its own message.
    if (pos_ < tokens_.size() - 1) ++pos_;
    return token;
  }
  bool IsPunct(const Token& token, char c) const {
    return token.kind == TokenKind::kPunct && token.text.size() == 1 && token.text[0] == c;
  }
  bool IsBegin(const Token& token) const {
    return IsPunct(token, '{') || (token.kind == TokenKind::kWord && SameWord(token.text, "BEGIN"));
  }
  bool IsEnd(const Token& token) const {
    return IsPunct(token, '}') || (token.kind == TokenKind::kWord && SameWord(token.text, "END"));
  }

  [[noreturn]] void Fail(const Token& at, const std::string& what) const { Fail(at.line, what); }
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ResourceScriptError(name_ + ":" + std::to_string(line) + ": " + what);
  }

  void Expect(char c) {
    Token token = Take();
    if (!IsPunct(token, c)) Fail(token, std::string("expected '") + c + "'");
  }
  // Takes the punctuation `c` when it comes next.
  bool TakePunct(char c) {
    if (!IsPunct(Peek(), c)) return false;
    Take();
    return true;
  }

  std::string TakeString() {
    Token token = Take();
    if (token.kind != TokenKind::kString) Fail(token, "expected a quoted text");
    return token.text;
  }

  // The lexer delivers a minus sign as separate punctuation, so the sign is joined to its number
  // here: "-1" arrives as two tokens.
  long TakeNumber() {
    bool negative = false;
    if (IsPunct(Peek(), '-')) {
      Take();
      negative = true;
    }
    Token token = Take();
    if (token.kind != TokenKind::kNumber) Fail(token, "expected a number");
    // The token is a copy and stays positive; only the returned value carries the sign.
    return negative ? -token.value : token.value;
  }

  // name | name | NOT name | number ...
  winapi::DWORD TakeStyle(winapi::DWORD start) {
    winapi::DWORD style = start;
    for (;;) {
      bool clear = false;
      if (Peek().kind == TokenKind::kWord && SameWord(Peek().text, "NOT")) {
        Take();
        clear = true;
      }
      winapi::DWORD value = 0;
      if (Peek().kind == TokenKind::kWord) {
        Token token = Take();
        if (!StyleValue(token.text, value)) Fail(token, "unknown style name " + token.text);
      } else {
        value = static_cast<winapi::DWORD>(TakeNumber());
      }
      // Terms apply from left to right, so NOT clears only bits that are already set. WS_CAPTION |
      // NOT WS_BORDER leaves WS_DLGFRAME, since WS_CAPTION is 0x00C00000 and WS_BORDER 0x00800000;
      // in the reverse order the border bit would stay.
      style = clear ? (style & ~value) : (style | value);
      if (!IsPunct(Peek(), '|')) return style;
      Take();
    }
  }

  void Statement(ResourceScript& script) {
    Token name = Take();
    if (name.kind != TokenKind::kWord && name.kind != TokenKind::kNumber) {
      Fail(name, "expected a resource name");
    }
    Token type = Take();
    if (type.kind == TokenKind::kWord &&
        (SameWord(type.text, "DIALOG") || SameWord(type.text, "DIALOGEX"))) {
      script.dialogs.push_back(Dialog(name.text));
    } else if (type.kind == TokenKind::kWord && SameWord(type.text, "VERSIONINFO")) {
      if (script.versionInfo) Fail(type, "a second VERSIONINFO is not supported");
      script.versionInfo = Version();
    } else if (type.kind == TokenKind::kWord &&
               (SameWord(type.text, "BITMAP") || SameWord(type.text, "ICON") ||
                (SameWord(type.text, "RCDATA") && Peek().kind == TokenKind::kString))) {
      FileResource file{name.text, type.text, TakeString()};
      for (char& c : file.type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      script.files.push_back(file);
    } else {
      SkipResource(type);
    }
  }

  // Any other resource: a file name, or a header up to a BEGIN ... END block.
  void SkipResource(const Token& type) {
    if (Peek().kind == TokenKind::kString) {
      Take();
      return;
    }
    // Only peeks at the opening token, because SkipBlock has to take it itself to count the first
    // level. Reaching the end is reported at the resource's own type, where the statement began.
    while (!IsBegin(Peek())) {
      if (Peek().kind == TokenKind::kEnd) Fail(type, "resource without a body");
      Take();
    }
    SkipBlock();
  }

  // Must start on a BEGIN or brace. Nested blocks raise the depth, so BEGIN BEGIN END END goes 1,
  // 2, 1, 0 and stops after the second END, not the first.
  void SkipBlock() {
    int depth = 0;
    do {
      Token token = Take();
      if (token.kind == TokenKind::kEnd) Fail(token, "missing END");
      if (IsBegin(token)) ++depth;
      if (IsEnd(token)) --depth;
    } while (depth > 0);
  }

  NamedDialog Dialog(const std::string& name) {
    NamedDialog named{name, {}};
    pe::Dialog& dialog = named.dialog;
    dialog.x = TakeUnits();
    Expect(',');
    dialog.y = TakeUnits();
    Expect(',');
    dialog.width = TakeUnits();
    Expect(',');
    dialog.height = TakeUnits();
    DialogOptions(dialog);
    Token begin = Take();
    if (!IsBegin(begin)) Fail(begin, "expected BEGIN");
    while (!IsEnd(Peek())) dialog.controls.push_back(Control());
    Take();
    return named;
  }

  // A position or size in dialog units, 16 bits as in the template.
  std::int16_t TakeUnits() { return static_cast<std::int16_t>(TakeNumber()); }

  void DialogOptions(pe::Dialog& dialog) {
    bool styled = false;
    winapi::DWORD added = 0;
    while (!IsBegin(Peek())) {
      Token option = Take();
      if (option.kind != TokenKind::kWord) Fail(option, "expected a dialog option or BEGIN");
      if (SameWord(option.text, "STYLE")) {
        dialog.style = TakeStyle(0);
        styled = true;
      } else if (SameWord(option.text, "EXSTYLE")) {
        dialog.exStyle = TakeStyle(0);
      } else if (SameWord(option.text, "CAPTION")) {
        dialog.title = pe::Widen(TakeString());
        added |= winapi::WS_CAPTION;
      } else if (SameWord(option.text, "FONT")) {
        dialog.pointSize = static_cast<std::uint16_t>(TakeNumber());
        Expect(',');
        dialog.typeface = pe::Widen(TakeString());
        added |= winapi::DS_SETFONT;
      } else {
        Fail(option, "dialog option " + option.text + " is not supported");
      }
    }
    if (!styled) dialog.style = winapi::WS_POPUP | winapi::WS_BORDER | winapi::WS_SYSMENU;
    dialog.style |= added;
  }

  // CONTROL "text", id, "class", style, x, y, width, height [, exstyle]
  pe::DialogControl Control() {
    Token keyword = Take();
    if (keyword.kind != TokenKind::kWord || !SameWord(keyword.text, "CONTROL")) {
      Fail(keyword, "expected a CONTROL statement");
    }
    pe::DialogControl control;
    control.text = {std::nullopt, pe::Widen(TakeString())};
    Expect(',');
    control.id = static_cast<std::uint16_t>(TakeNumber());  // -1 is 0xFFFF
    Expect(',');
    control.windowClass = pe::ControlClass(TakeString());
    Expect(',');
    control.style = TakeStyle(0);
    std::int16_t* fields[] = {&control.x, &control.y, &control.width, &control.height};
    for (std::int16_t* field : fields) {
      Expect(',');
      *field = TakeUnits();
    }
    if (IsPunct(Peek(), ',')) {
      Take();
      control.exStyle = TakeStyle(0);
    }
    return control;
  }

  // VERSIONINFO: the fixed part (FILEVERSION 1, 0, 0, 0 ... FILESUBTYPE 0) up to BEGIN, then
  // the blocks.
  pe::VersionInfo Version() {
    pe::VersionInfo info;
    while (!IsBegin(Peek())) FixedVersionOption(info);
    Take();
    bool tableSeen = false;
    VersionBlock(info, tableSeen);
    return info;
  }

  void FixedVersionOption(pe::VersionInfo& info) {
    Token option = Take();
    if (option.kind != TokenKind::kWord) Fail(option, "expected a version option or BEGIN");
    if (SameWord(option.text, "FILEVERSION")) {
      info.fileVersion = TakeVersionNumber();
    } else if (SameWord(option.text, "PRODUCTVERSION")) {
      info.productVersion = TakeVersionNumber();
    } else if (std::uint32_t* field = FixedFlags(info, option.text)) {
      *field = TakeFlags();
    } else {
      Fail(option, "version option " + option.text + " is not supported");
    }
  }

  // The field of a fixed option that holds flags or a code (FILEOS 0x4); nullptr for others.
  static std::uint32_t* FixedFlags(pe::VersionInfo& info, const std::string& option) {
    struct FlagsOption {
      const char* name;
      std::uint32_t pe::VersionInfo::*field;
    };
    static constexpr FlagsOption kOptions[] = {
        {"FILEFLAGSMASK", &pe::VersionInfo::fileFlagsMask},
        {"FILEFLAGS", &pe::VersionInfo::fileFlags},
        {"FILEOS", &pe::VersionInfo::fileOs},
        {"FILETYPE", &pe::VersionInfo::fileType},
        {"FILESUBTYPE", &pe::VersionInfo::fileSubtype},
    };
    for (const FlagsOption& known : kOptions) {
      if (SameWord(option, known.name)) return &(info.*known.field);
    }
    return nullptr;
  }

  // One to four numbers separated by commas; the missing ones are 0.
  std::array<std::uint16_t, 4> TakeVersionNumber() {
    std::array<std::uint16_t, 4> version = {};
    std::size_t count = 0;
    do {
      if (count == version.size()) Fail(Peek(), "a version has at most four numbers");
      version[count++] = static_cast<std::uint16_t>(TakeNumber());
    } while (TakePunct(','));
    return version;
  }

  // Numbers joined by |.
  std::uint32_t TakeFlags() {
    auto flags = static_cast<std::uint32_t>(TakeNumber());
    while (TakePunct('|')) flags |= static_cast<std::uint32_t>(TakeNumber());
    return flags;
  }

  // The statements of a block up to its END: nested blocks and values, however deep. A block
  // other than StringFileInfo and VarFileInfo is the string table, named by its language and
  // code page ("040904E4"); there may be one.
  void VersionBlock(pe::VersionInfo& info, bool& tableSeen) {
    for (;;) {
      Token keyword = Take();
      if (keyword.kind == TokenKind::kEnd) Fail(keyword, "missing END");
      if (IsEnd(keyword)) return;
      if (keyword.kind == TokenKind::kWord && SameWord(keyword.text, "VALUE")) {
        VersionValue(info);
        continue;
      }
      if (keyword.kind != TokenKind::kWord || !SameWord(keyword.text, "BLOCK")) {
        Fail(keyword, "expected BLOCK, VALUE or END");
      }
      const int keyLine = Peek().line;
      std::string name = TakeString();
      if (name != "StringFileInfo" && name != "VarFileInfo") {
        if (tableSeen) Fail(keyLine, "a second string table is not supported");
        info.tableKey = pe::Widen(name);
        tableSeen = true;
      }
      Token begin = Take();
      if (!IsBegin(begin)) Fail(begin, "expected BEGIN");
      VersionBlock(info, tableSeen);
    }
  }

  // VALUE "name", "text": a string of the table; VALUE "Translation", language, code page...:
  // the translations that VarFileInfo lists.
  void VersionValue(pe::VersionInfo& info) {
    const int keyLine = Peek().line;
    std::string key = TakeString();
    TakePunct(',');
    if (Peek().kind == TokenKind::kString) {
      info.strings.emplace_back(pe::Widen(key), pe::Widen(TakeString()));
      return;
    }
    if (key != "Translation") Fail(keyLine, "VALUE " + key + " takes a quoted text");
    do {
      auto language = static_cast<std::uint16_t>(TakeNumber());
      Expect(',');
      auto codePage = static_cast<std::uint16_t>(TakeNumber());
      info.translations.emplace_back(language, codePage);
    } while (TakePunct(','));
  }

  std::vector<Token> tokens_;
  const std::string& name_;
  std::size_t pos_ = 0;
};

struct NamedStyle {
  const char* name;
  winapi::DWORD value;
};

// The parser rejects a style name that has no entry here, so a script using a further constant
// needs it added first.
constexpr NamedStyle kStyles[] = {
    {"WS_OVERLAPPED", winapi::WS_OVERLAPPED},
    {"WS_POPUP", winapi::WS_POPUP},
    {"WS_CHILD", winapi::WS_CHILD},
    {"WS_VISIBLE", winapi::WS_VISIBLE},
    {"WS_DISABLED", winapi::WS_DISABLED},
    {"WS_CAPTION", winapi::WS_CAPTION},
    {"WS_BORDER", winapi::WS_BORDER},
    {"WS_DLGFRAME", winapi::WS_DLGFRAME},
    {"WS_SYSMENU", winapi::WS_SYSMENU},
    {"WS_GROUP", winapi::WS_GROUP},
    {"WS_TABSTOP", winapi::WS_TABSTOP},
    {"DS_SETFONT", winapi::DS_SETFONT},
    {"DS_MODALFRAME", winapi::DS_MODALFRAME},
    {"BS_PUSHBUTTON", winapi::BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", winapi::BS_DEFPUSHBUTTON},
    {"ES_LEFT", winapi::ES_LEFT},
    {"ES_UPPERCASE", winapi::ES_UPPERCASE},
    {"ES_LOWERCASE", winapi::ES_LOWERCASE},
    {"ES_AUTOHSCROLL", winapi::ES_AUTOHSCROLL},
    {"SS_LEFT", winapi::SS_LEFT},
    {"SS_BLACKFRAME", winapi::SS_BLACKFRAME},
};

}  // namespace

// Matches the exact spelling, unlike the keywords, so "ws_popup" is unknown. The output is left
// untouched when nothing matches.
bool StyleValue(const std::string& name, winapi::DWORD& value) {
  for (const NamedStyle& style : kStyles) {
    if (name == style.name) {
      value = style.value;
      return true;
    }
  }
  return false;
}

ResourceScript ParseResourceScript(const std::string& text, const std::string& name) {
  Lexer lexer(text, name);
  // Lexing finishes before the first statement is parsed, so a malformed number or an unterminated
  // string is an error even inside a block that the parser would skip.
  Parser parser(lexer.Tokens(), name);
  return parser.Script();
}

}  // namespace sim
