/*
 * Reads CMake files without running CMake and builds a graph of targets and their uses. Lexer cuts
 * a file's text into commands, and BuildReader runs them in order against a Scope in which a
 * variable holds a set of possible values. Running a command may change that scope, store a
 * function, start another file, or record a target or a use; the functions, targets, uses and the
 * set of reached files are shared by the whole read. Uses are recorded by name before it is known
 * whether that name is a target, so Resolve has to come last, when every definition has been seen.
 */
#include "tests/layout/cmake_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

namespace layout {
namespace {

namespace fs = std::filesystem;

// Paths in the build folder are written under this root, so that they can be told from the
// sources and mapped onto the folder they were generated for.
const char kBuildRoot[] = "/@build@";
// Limits nested ${...} references, files run from files, and calls of functions, so that a file
// that includes itself or a function that calls itself comes to an end. A chain that reaches the
// limit is cut short without an error.
constexpr int kMaxDepth = 32;
// Caps the result of Concatenate. Values multiply: three references with 5 values each would give
// 5 * 5 * 5 = 125 texts, of which 64 are kept.
constexpr std::size_t kMaxAlternatives = 64;

// The kind decides expansion later: unquoted text is expanded and split at ';', quoted text is
// expanded but stays whole, and bracket text is taken as it is.
enum class ArgumentKind { kUnquoted, kQuoted, kBracket };

struct Argument {
  std::string text;
  ArgumentKind kind = ArgumentKind::kUnquoted;
};

struct Command {
  std::string name;  // lower case: CMake's commands are not case-sensitive
  std::vector<Argument> arguments;
  // The line of the command's name, even when its arguments run over several lines.
  int line = 0;
};

// Splits a CMake file into its commands with their arguments (CMake's own grammar: quoted,
// unquoted and bracket arguments, line and bracket comments).
class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}

  // Finds a command as a name followed by '(' with at most blanks and tabs between. Other
  // characters are stepped over, and a name without '(' is dropped, so odd text does not stop the
  // reading.
  std::vector<Command> Commands() {
    std::vector<Command> commands;
    while (SkipSpaceAndComments()) {
      if (!IsNameStart(Peek())) {
        Advance();
        continue;
      }
      Command command;
      // Taken before the name and arguments are consumed, because Advance moves line_ on with each
      // newline.
      command.line = line_;
      while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') {
        command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
        Advance();
      }
      while (Peek() == ' ' || Peek() == '\t') Advance();
      if (Peek() != '(') continue;
      Advance();
      command.arguments = Arguments();
      commands.push_back(std::move(command));
    }
    return commands;
  }

 private:
  static bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
  }
  // Gives '\0' past the end, so callers can look ahead without a bounds check of their own.
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  // The one place that moves pos_, which keeps line_ in step with it. At the end of the text it
  // does nothing, so an unclosed quote or bracket cannot push pos_ too far.
  void Advance() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  // The number of '=' of a bracket opening "[==[" at the current place, or -1.
  int BracketLevel() const {
    if (Peek() != '[') return -1;
    std::size_t level = 0;
    while (Peek(1 + level) == '=') ++level;
    return Peek(1 + level) == '[' ? static_cast<int>(level) : -1;
  }

  // Reads a bracket argument whose opening is at the current place. The opening has level + 2
  // characters: "[==[" has level 2 and takes 4 steps, and its content ends at "]==]". Nothing
  // inside is an escape or a reference.
  std::string Bracket(int level) {
    for (int i = 0; i < level + 2; ++i) Advance();
    // CMake ignores a newline that directly follows the opening bracket.
    if (Peek() == '\n') Advance();
    std::string close = "]" + std::string(level, '=') + "]";
    std::string content;
    while (pos_ < text_.size() && text_.compare(pos_, close.size(), close) != 0) {
      content += Peek();
      Advance();
    }
    for (std::size_t i = 0; i < close.size(); ++i) Advance();
    return content;
  }

  // Steps over '#' first, since a bracket comment is '#' followed directly by a bracket opening.
  // Its content is read like a bracket argument and thrown away, so it may span lines; a plain
  // comment stops before its newline.
  void Comment() {
    Advance();
    int level = BracketLevel();
    if (level >= 0) {
      Bracket(level);
      return;
    }
    while (pos_ < text_.size() && Peek() != '\n') Advance();
  }

  // Skips blanks and comments; false at the end of the text.
  bool SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      if (std::isspace(static_cast<unsigned char>(Peek()))) {
        Advance();
      } else if (Peek() == '#') {
        Comment();
      } else {
        return true;
      }
    }
    return false;
  }

  // Expects the opening '(' to be consumed already, and consumes the matching ')'. If the text
  // ends first, the arguments read so far are returned.
  std::vector<Argument> Arguments() {
    std::vector<Argument> arguments;
    int depth = 0;
    while (SkipSpaceAndComments()) {
      char c = Peek();
      if (c == ')' || c == '(') {
        Advance();
        // The depth is tested before it is lowered. In "((A) B)", with the outer '(' already gone,
        // the inner '(' raises depth to 1, the first ')' lowers it to 0, and the second ')' finds
        // 0 and ends the list. Inner parentheses are kept as arguments of their own.
        if (c == ')' && depth-- == 0) return arguments;
        if (c == '(') ++depth;
        arguments.push_back({std::string(1, c), ArgumentKind::kUnquoted});
      } else if (c == '"') {
        arguments.push_back({Quoted(), ArgumentKind::kQuoted});
      } else if (BracketLevel() >= 0) {
        arguments.push_back({Bracket(BracketLevel()), ArgumentKind::kBracket});
      } else {
        // Blanks, parentheses and a leading quote are handled before this point, so Unquoted takes
        // at least one character and the loop moves forward.
        arguments.push_back({Unquoted(), ArgumentKind::kUnquoted});
      }
    }
    return arguments;
  }

  std::string Quoted() {
    Advance();
    std::string text;
    while (pos_ < text_.size() && Peek() != '"') {
      if (Peek() == '\\') {
        Advance();
        if (Peek() == 'n') text += '\n';
        if (Peek() == 't') text += '\t';
        // An escaped character stands for itself, so \" gives a quote without ending the argument.
        // A backslash before a newline adds nothing, which joins the two lines.
        if (Peek() != 'n' && Peek() != 't' && Peek() != '\n') text += Peek();
      } else {
        text += Peek();
      }
      Advance();
    }
    Advance();
    return text;
  }

  // An unquoted argument, with the quoted parts that the legacy form allows (a="b c").
  std::string Unquoted() {
    std::string text;
    while (pos_ < text_.size()) {
      char c = Peek();
      if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')') break;
      if (c == '\\') {
        // The backslash is kept and the character after it is added below without being tested, so
        // an escaped blank or parenthesis does not end the argument.
        text += c;
        Advance();
      } else if (c == '"') {
        // Both quotes stay in the text: a="b c" comes out unchanged as one argument, and the
        // closing quote is added by the common step below the branches.
        text += c;
        Advance();
        while (pos_ < text_.size() && Peek() != '"') {
          text += Peek();
          Advance();
        }
      }
      text += Peek();
      Advance();
    }
    return text;
  }

  // A reference, not a copy: the string must outlive the lexer.
  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// The values a variable may have: every branch of every if() is taken, so a variable that
// two branches set has both values.
using Values = std::set<std::string>;
using Scope = std::map<std::string, Values>;
// The items of each argument of a command after expansion, one list per argument.
using Groups = std::vector<std::vector<std::string>>;

// A function() or macro() as Define stores it. The body leaves out the opening and closing
// commands, and file is where the definition stands, because the line numbers in body belong to
// that file.
struct FunctionDefinition {
  std::string name;
  std::vector<std::string> parameters;
  std::vector<Command> body;
  std::string file;
};

// What a command needs to know about where it runs. Each nested file or call gets its own copy
// with depth raised by one.
struct Context {
  std::string file;  // the file whose commands run
  int depth = 0;
  bool inCall = false;
  std::string function;  // the function whose body runs, when inCall
  CMakeSite site;        // the command of the folder's file that runs it
};

// Drops empty items, as CMake does when it splits an unquoted argument: "a;;b" gives a and b, and
// an empty text gives no item.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ';')) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Joins the items from index `from` on; the result is empty when `from` is at or past the end.
std::string JoinList(const std::vector<std::string>& items, std::size_t from = 0) {
  std::string list;
  for (std::size_t i = from; i < items.size(); ++i) list += (i == from ? "" : ";") + items[i];
  return list;
}

std::vector<std::string> Flatten(const Groups& groups) {
  std::vector<std::string> items;
  for (const auto& group : groups) items.insert(items.end(), group.begin(), group.end());
  return items;
}

// The index of the '}' that closes the '{' at `open`, or npos.
std::size_t ClosingBrace(const std::string& text, std::size_t open) {
  // Counts nested braces, so that in "${A_${B}}" the '{' at 1 is closed by the '}' at 8 and not by
  // the inner one at 7.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Every head joined with every tail. If either set is empty the result is empty too, so callers
// must pass at least one text on each side. Past kMaxAlternatives, further combinations are
// dropped.
Values Concatenate(const Values& heads, const Values& tails) {
  Values result;
  for (const std::string& head : heads) {
    for (const std::string& tail : tails) {
      if (result.size() < kMaxAlternatives) result.insert(head + tail);
    }
  }
  return result;
}

// Every text that ${...} references in `text` may expand to.
Values Expand(const std::string& text, const Scope& scope, int depth = 0) {
  // The result grows from left to right: literal text is collected until a reference ends it, then
  // both are joined on. With X holding a and b, "lib/${X}.cc" becomes "lib/a.cc" and "lib/b.cc".
  // Each reference varies by itself, so "${X}/${X}" gives four texts, a/b and b/a among them.
  Values result{""};
  std::string literal;
  std::size_t i = 0;
  while (i < text.size()) {
    bool isVariable = text.compare(i, 2, "${") == 0;
    bool isEnvironment = text.compare(i, 5, "$ENV{") == 0;
    // The index of the '{': 4 characters after the '$' of "$ENV{", 1 after that of "${".
    std::size_t open = i + (isEnvironment ? 4 : 1);
    std::size_t close = isVariable || isEnvironment ? ClosingBrace(text, open) : std::string::npos;
    // A reference that is not closed, or is nested too deeply, stays in the text character by
    // character.
    if (close == std::string::npos || depth > kMaxDepth) {
      literal += text[i++];
      continue;
    }
    result = Concatenate(result, {literal});
    literal.clear();
    Values values;
    if (isVariable) {
      // The name may hold references itself, so it is expanded first. With B holding x and y,
      // "${A_${B}}" collects the values of both A_x and A_y.
      for (const std::string& name :
           Expand(text.substr(open + 1, close - open - 1), scope, depth + 1)) {
        auto found = scope.find(name);
        if (found != scope.end()) values.insert(found->second.begin(), found->second.end());
      }
    }
    // An unset variable counts as empty text, and so does an environment variable, whose value is
    // not read. Without this entry Concatenate would get an empty set and lose the whole text.
    if (values.empty()) values.insert("");
    result = Concatenate(result, values);
    i = close + 1;
  }
  return Concatenate(result, {literal});
}

// The target names that generator expressions in an item name ($<TARGET_FILE:x>, ...).
std::vector<std::string> GeneratorExpressionNames(const std::string& item) {
  // Matches the part "$<WORD:name", so $<TARGET_FILE:tool> gives "tool", also inside another
  // expression. It picks up words that name no target as well, such as Debug in $<CONFIG:Debug>;
  // Resolve filters those out.
  static const std::regex kName(R"(\$<[A-Za-z_]+:([A-Za-z0-9_.+\-]+))");
  std::vector<std::string> names;
  for (std::sregex_iterator it(item.begin(), item.end(), kName), end; it != end; ++it) {
    names.push_back((*it)[1].str());
  }
  return names;
}

bool IsOneOf(const std::string& item, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* word) { return item == word; });
}

// Runs the commands and collects what they define and use. One reader serves one read: its members
// gather results across all files and are not reset.
class BuildReader {
 public:
  explicit BuildReader(fs::path root) : root_(std::move(root)) {}

  // The root file goes first, so the functions it brings in are known when the remaining files
  // run. The names in cmakeFiles must be spelled as RunFile records them, such as
  // "lib/CMakeLists.txt", or a file already reached runs again. Each remaining file starts with a
  // fresh scope, without variables of the root's run.
  BuildGraph Read(const std::vector<std::string>& cmakeFiles) {
    Scope scope = DirectoryScope(Scope{}, "");
    RunFile("CMakeLists.txt", scope, 0);
    for (const std::string& file : cmakeFiles) {
      if (reached_.count(file) != 0) continue;
      std::string folder = fs::path(file).parent_path().generic_string();
      Scope own = DirectoryScope(Scope{}, folder);
      RunFile(file, own, 0);
    }
    return Resolve();
  }

 private:
  std::string Absolute(const std::string& relative) const {
    return (root_ / relative).lexically_normal().generic_string();
  }

  // The scope of a folder (relative to the root): its parent's, with the folder's own paths.
  Scope DirectoryScope(Scope parent, const std::string& folder) const {
    std::string source = fs::path(Absolute(folder)).generic_string();
    if (source.size() > 1 && source.back() == '/') source.pop_back();
    std::string binary = folder.empty() ? kBuildRoot : std::string(kBuildRoot) + "/" + folder;
    // An empty parent means that the folder starts a read of its own, so it also becomes the
    // project's top folder. A subfolder inherits those four paths and replaces just the CURRENT
    // ones: for "lib" under /src they are "/src/lib" and "/@build@/lib".
    if (parent.empty()) {
      for (const char* name : {"PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR"}) parent[name] = {source};
      for (const char* name : {"PROJECT_BINARY_DIR", "CMAKE_BINARY_DIR"}) parent[name] = {binary};
    }
    parent["CMAKE_CURRENT_SOURCE_DIR"] = {source};
    parent["CMAKE_CURRENT_LIST_DIR"] = {source};
    parent["CMAKE_CURRENT_BINARY_DIR"] = {binary};
    return parent;
  }

  // A path as the build names it, relative to the source root: a path in the build folder by
  // the folder it lies in there. "" for a path outside both, or one that is no path.
  std::string RelativePath(const std::string& path, const Scope& scope) const {
    if (path.empty() || path.find("$<") != std::string::npos) return "";
    std::string build = kBuildRoot;
    // "/@build@/lib/gen.cc" becomes "lib/gen.cc", the same form as a source in lib. The '/' in the
    // test keeps out a folder whose name merely starts like the build root.
    if (path == build || path.rfind(build + "/", 0) == 0) {
      return fs::path(path.substr(build.size()))
          .relative_path()
          .lexically_normal()
          .generic_string();
    }
    fs::path full(path);
    if (full.is_relative()) {
      auto current = scope.find("CMAKE_CURRENT_SOURCE_DIR");
      // A relative path has one meaning only if the current folder has exactly one value.
      if (current == scope.end() || current->second.size() != 1) return "";
      full = fs::path(*current->second.begin()) / full;
    }
    // Works on the text of the paths without touching the disk, so a file need not exist. A result
    // that starts with ".." lies outside the source root.
    std::string relative = full.lexically_normal().lexically_relative(root_).generic_string();
    return relative.empty() || relative.rfind("..", 0) == 0 ? "" : relative;
  }

  // Runs one file in the caller's scope, so what it sets stays visible to the caller. A file that
  // cannot be opened is skipped and not marked as reached. Being reached does not prevent another
  // run: a module included from two folders runs in both.
  void RunFile(const std::string& file, Scope& scope, int depth) {
    if (depth > kMaxDepth) return;
    std::ifstream in(root_ / file);
    if (!in) return;
    reached_.insert(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    Context context;
    context.file = file;
    context.depth = depth;
    Run(Lexer(content).Commands(), scope, context);
  }

  // The index of the command that ends the block opened at `begin`.
  static std::size_t BlockEnd(const std::vector<Command>& commands, std::size_t begin) {
    const std::string& opener = commands[begin].name;
    // Counts blocks of the same kind: for two nested foreach blocks the depth goes 1, 2, 1, 0 and
    // the second endforeach is the match. Without an end the block reaches to the last command.
    int depth = 0;
    for (std::size_t i = begin; i < commands.size(); ++i) {
      if (commands[i].name == opener) ++depth;
      if (commands[i].name == "end" + opener && --depth == 0) return i;
    }
    return commands.size();
  }

  // Runs commands in order. Blocks are taken whole, since their bodies must not run as they are
  // met: a foreach body runs once for each value, and a function body waits for its call.
  void Run(const std::vector<Command>& commands, Scope& scope, const Context& context) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const Command& command = commands[i];
      Context here = context;
      if (context.inCall) {
        // Inside a call, the file and line of the site stay those of the outermost call in the
        // folder's file; only via changes, and it names the innermost function.
        here.site.via =
            context.function + " at " + context.file + ":" + std::to_string(command.line);
      } else {
        here.site = {context.file, command.line, ""};
      }
      bool isBlock = IsOneOf(command.name, {"function", "macro", "foreach"});
      if (!isBlock) {
        RunCommand(command, scope, here);
        continue;
      }
      std::size_t end = BlockEnd(commands, i);
      std::vector<Command> body(commands.begin() + static_cast<long>(i) + 1,
                                commands.begin() + static_cast<long>(end));
      if (command.name == "foreach") {
        RunForeach(command, body, scope, context);
      } else {
        Define(command, std::move(body), scope, context.file);
      }
      // Continues after the end command; the loop's own increment steps over it.
      i = end;
    }
  }

  // Keeps one group per argument so that CustomCommand can tell where an argument starts.
  // Alternative values end up side by side in the group: if X may be "a;b" or "c", an unquoted
  // ${X} gives a, b and c, while "${X}" gives "a;b" and "c". An unset variable leaves an unquoted
  // argument with an empty group.
  Groups ExpandGroups(const std::vector<Argument>& arguments, const Scope& scope) const {
    Groups groups;
    for (const Argument& argument : arguments) {
      std::vector<std::string> items;
      if (argument.kind == ArgumentKind::kBracket) {
        items.push_back(argument.text);
      } else {
        for (const std::string& value : Expand(argument.text, scope)) {
          if (argument.kind == ArgumentKind::kQuoted) {
            items.push_back(value);
          } else {
            for (const std::string& item : SplitList(value)) items.push_back(item);
          }
        }
      }
      groups.push_back(std::move(items));
    }
    return groups;
  }

  // Stores the name in lower case, to match the names that Lexer gives to commands. A later
  // definition of the same name replaces the earlier one. Definitions belong to the reader and not
  // to a scope, so other folders can call them.
  void Define(const Command& command, std::vector<Command> body, const Scope& scope,
              const std::string& file) {
    std::vector<std::string> items = Flatten(ExpandGroups(command.arguments, scope));
    if (items.empty()) return;
    FunctionDefinition definition;
    definition.name = items[0];
    std::transform(definition.name.begin(), definition.name.end(), definition.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    definition.parameters.assign(items.begin() + 1, items.end());
    definition.body = std::move(body);
    definition.file = file;
    functions_[definition.name] = std::move(definition);
  }

  void RunForeach(const Command& command, const std::vector<Command>& body, Scope& scope,
                  const Context& context) {
    std::vector<std::string> items = Flatten(ExpandGroups(command.arguments, scope));
    if (items.empty()) return;
    const std::string variable = items[0];
    std::vector<std::string> values;
    // Without IN, everything after the variable is a value: foreach(x a b). With IN, values start
    // at index 2, and LISTS or ITEMS says whether the words that follow are variable names or the
    // values themselves.
    bool literal = items.size() < 2 || items[1] != "IN";
    bool lists = false;
    for (std::size_t i = literal ? 1 : 2; i < items.size(); ++i) {
      if (!literal && IsOneOf(items[i], {"LISTS", "ITEMS", "ZIP_LISTS"})) {
        lists = items[i] == "LISTS";
      } else if (lists) {
        for (const std::string& value : scope[items[i]]) {
          for (const std::string& item : SplitList(value)) values.push_back(item);
        }
      } else {
        values.push_back(items[i]);
      }
    }
    // The numbers of a RANGE are not worked out; the body runs a single time instead.
    if (literal && items.size() > 1 && items[1] == "RANGE") values = {""};
    for (const std::string& value : values) {
      // Replaces the value instead of adding to it, so each pass sees one item. Other variables
      // that the body sets gather values over the passes.
      scope[variable] = {value};
      Run(body, scope, context);
    }
    scope.erase(variable);
  }

  // Applies one command. The built-in names are compared first, so a project function with one of
  // those names is not called. A command that is neither built in nor defined so far has no
  // effect.
  void RunCommand(const Command& command, Scope& scope, const Context& context) {
    const std::string& name = command.name;
    if (IsOneOf(name, {"if", "elseif", "else", "endif", "while", "endwhile", "return", "break",
                       "continue"})) {
      return;  // every branch is taken
    }
    Groups groups = ExpandGroups(command.arguments, scope);
    std::vector<std::string> items = Flatten(groups);
    if (name == "set") {
      Set(items, scope);
    } else if (name == "list") {
      Append(items, scope);
    } else if (name == "cmake_parse_arguments") {
      ParseArguments(items, scope);
    } else if (name == "include") {
      Include(items, scope, context);
    } else if (name == "add_subdirectory") {
      AddSubdirectory(items, scope, context);
    } else if (name == "add_library" || name == "add_executable") {
      AddTarget(items, scope, context);
    } else if (name == "target_sources") {
      AddSources(items, scope, context);
    } else if (name == "add_custom_target") {
      if (items.empty()) return;
      DefineTarget(items[0], context.site);
      // add_custom_target(NAME [ALL] [COMMAND] ARGS...): the words before a keyword are a command.
      Groups rest(groups.begin() + 1, groups.end());
      // The target's name is the first group and is left out here; ALL is an option and would
      // otherwise be taken for the program to run.
      if (!rest.empty() && rest[0].size() == 1 && rest[0][0] == "ALL") rest.erase(rest.begin());
      // CustomCommand records a program only after COMMAND. If the next group is a keyword such as
      // DEPENDS, that takes over at once and the added word records nothing.
      rest.insert(rest.begin(), std::vector<std::string>{"COMMAND"});
      CustomCommand(rest, items[0], context);
    } else if (name == "add_custom_command") {
      bool onTarget = items.size() > 1 && items[0] == "TARGET";
      CustomCommand(groups, onTarget ? items[1] : "", context);
    } else if (name == "target_link_libraries" || name == "add_dependencies") {
      LinkOrDepend(items, name == "add_dependencies" ? UseKind::kDependsOn : UseKind::kLinks,
                   context);
    } else if (functions_.count(name) != 0) {
      Call(functions_.at(name), items, scope, context);
    }
  }

  static void Set(const std::vector<std::string>& items, Scope& scope) {
    if (items.size() < 2) return;
    std::vector<std::string> values;
    for (std::size_t i = 1; i < items.size() && !IsOneOf(items[i], {"CACHE", "PARENT_SCOPE"});
         ++i) {
      values.push_back(items[i]);
    }
    // Adds a value and keeps the earlier ones: set(X a) in one branch and set(X b c) in the other
    // leave X with "a" and "b;c".
    if (!values.empty()) scope[items[0]].insert(JoinList(values));
  }

  static void Append(const std::vector<std::string>& items, Scope& scope) {
    if (items.size() < 3 || !IsOneOf(items[0], {"APPEND", "PREPEND", "INSERT"})) return;
    // The items to add start after the variable's name, or for INSERT after the index that follows
    // it. All three forms add at the end, so the order within a list is not kept.
    std::string added = JoinList(items, items[0] == "INSERT" ? 3 : 2);
    Values& values = scope[items[1]];
    Values grown;
    // Each alternative grows by itself: adding d to "a" and "b;c" gives "a;d" and "b;c;d". An
    // unset variable starts with just the added items.
    for (const std::string& value : values)
      grown.insert(value.empty() ? added : value + ";" + added);
    if (grown.empty()) grown.insert(added);
    values = grown;
  }

  // cmake_parse_arguments(PREFIX OPTIONS ONE_VALUE MULTI_VALUE ARGS...), or the PARSE_ARGV
  // form, which takes the function's arguments from ARGV.
  static void ParseArguments(const std::vector<std::string>& items, Scope& scope) {
    bool fromArgv = !items.empty() && items[0] == "PARSE_ARGV";
    std::size_t first = fromArgv ? 1 : 0;
    if (items.size() < first + 4) return;
    std::vector<std::string> arguments(items.begin() + static_cast<long>(first) + 4, items.end());
    if (fromArgv) {
      std::vector<std::string> all;
      for (const std::string& value : scope["ARGV"]) all = SplitList(value);
      std::size_t skip = static_cast<std::size_t>(std::atoi(items[1].c_str()));
      arguments.assign(all.begin() + static_cast<long>(std::min(skip, all.size())), all.end());
    }
    const std::string prefix = items[first] + "_";
    std::map<std::string, int> keywords;  // 0 option, 1 one value, 2 many values
    for (int kind = 0; kind < 3; ++kind) {
      for (const std::string& word : SplitList(items[first + 1 + static_cast<std::size_t>(kind)])) {
        keywords[word] = kind;
        // Clears what an earlier parse with the same prefix left, so that a keyword missing from
        // this call is unset.
        scope.erase(prefix + word);
      }
    }
    std::string current;
    std::map<std::string, std::vector<std::string>> values;
    // `current` is the keyword that receives the next words. With NAME as one-value and SRCS as
    // multi-value keyword, "NAME n SRCS a b" gives NAME "n" and SRCS "a;b". A one-value keyword
    // lets go after its word, and an option ends the list before it, so later words go to
    // UNPARSED_ARGUMENTS until another keyword comes.
    for (const std::string& argument : arguments) {
      auto keyword = keywords.find(argument);
      if (keyword != keywords.end()) {
        current = keyword->second == 0 ? "" : argument;
        if (keyword->second == 0) scope[prefix + argument] = {"TRUE"};
        continue;
      }
      values[current.empty() ? "UNPARSED_ARGUMENTS" : current].push_back(argument);
      if (!current.empty() && keywords[current] == 1) current.clear();
    }
    for (const auto& [word, list] : values) scope[prefix + word] = {JoinList(list)};
  }

  // Tries the name as a path if it looks like one, then as a module in each folder of
  // CMAKE_MODULE_PATH, and runs the first that is a file under the source root. Modules that come
  // with CMake itself are not found this way and are passed over.
  void Include(const std::vector<std::string>& items, Scope& scope, const Context& context) {
    if (items.empty()) return;
    std::vector<std::string> candidates;
    const std::string& name = items[0];
    bool isPath = name.find('/') != std::string::npos ||
                  (name.size() > 6 && name.compare(name.size() - 6, 6, ".cmake") == 0);
    if (isPath) candidates.push_back(name);
    for (const std::string& value : scope["CMAKE_MODULE_PATH"]) {
      for (const std::string& folder : SplitList(value))
        candidates.push_back(folder + "/" + name + ".cmake");
    }
    for (const std::string& candidate : candidates) {
      std::string relative = RelativePath(candidate, scope);
      if (relative.empty() || !fs::is_regular_file(root_ / relative)) continue;
      // The included file shares the scope, so its folder is put in place for the run and the
      // includer's is restored after it. Otherwise later paths in the includer would start from
      // the wrong folder.
      Values listDir = scope["CMAKE_CURRENT_LIST_DIR"];
      scope["CMAKE_CURRENT_LIST_DIR"] = {
          Absolute(fs::path(relative).parent_path().generic_string())};
      RunFile(relative, scope, context.depth + 1);
      scope["CMAKE_CURRENT_LIST_DIR"] = listDir;
      return;
    }
  }

  void AddSubdirectory(const std::vector<std::string>& items, const Scope& scope,
                       const Context& context) {
    if (items.empty()) return;
    std::string folder = RelativePath(items[0], scope);
    if (folder.empty() || !fs::is_regular_file(root_ / folder / "CMakeLists.txt")) return;
    // The subfolder works on a copy: it sees the parent's variables, but what it sets does not
    // come back.
    Scope child = DirectoryScope(scope, folder);
    RunFile(folder + "/CMakeLists.txt", child, context.depth + 1);
  }

  // The first definition gives the site. When two branches define the same target, the later one
  // leaves it alone and AddTarget still adds its sources.
  void DefineTarget(const std::string& name, const CMakeSite& site) {
    if (targets_.count(name) == 0) targets_[name] = {name, site, {}};
  }

  void AddTarget(const std::vector<std::string>& items, const Scope& scope,
                 const Context& context) {
    if (items.empty()) return;
    if (std::find(items.begin(), items.end(), "IMPORTED") != items.end()) return;
    DefineTarget(items[0], context.site);
    bool alias = items.size() > 2 && items[1] == "ALIAS";
    if (alias) {
      // An alias is a target of its own that links the real one, so a use of the alias can be
      // followed to the target behind it.
      uses_.push_back({context.site, items[0], UseKind::kLinks, items[2]});
      return;
    }
    AddSources(items, scope, context);
  }

  // The sources of items[0]: files of the tree, and the objects of other targets.
  void AddSources(const std::vector<std::string>& items, const Scope& scope,
                  const Context& context) {
    // The target must be defined by now; sources for an unknown name are ignored.
    auto target = targets_.find(items.empty() ? "" : items[0]);
    if (target == targets_.end()) return;
    for (std::size_t i = 1; i < items.size(); ++i) {
      for (const std::string& used : GeneratorExpressionNames(items[i])) {
        uses_.push_back({context.site, items[0], UseKind::kTakesObjectsOf, used});
      }
      std::string relative = RelativePath(items[i], scope);
      // The extension separates files from words: STATIC or PRIVATE also resolves to a path in the
      // current folder, such as "lib/STATIC", but has none. Whether the file exists is not
      // checked, as it may be generated.
      if (!relative.empty() && fs::path(relative).has_extension()) {
        target->second.sources.push_back(relative);
      }
    }
  }

  // add_custom_command and add_custom_target: the first word of each COMMAND runs a target,
  // the items after DEPENDS depend on one; a generator expression names one anywhere.
  void CustomCommand(const Groups& groups, const std::string& user, const Context& context) {
    std::string keyword;
    bool firstWord = false;
    for (const auto& group : groups) {
      // A keyword has to be the single item of its argument. It then governs the following groups
      // up to the next keyword.
      if (group.size() == 1 &&
          IsOneOf(group[0],
                  {"OUTPUT", "COMMAND", "ARGS", "MAIN_DEPENDENCY", "DEPENDS", "BYPRODUCTS",
                   "IMPLICIT_DEPENDS", "WORKING_DIRECTORY", "COMMENT", "DEPFILE", "JOB_POOL",
                   "VERBATIM", "APPEND", "SOURCES", "USES_TERMINAL", "COMMAND_EXPAND_LISTS",
                   "PRE_BUILD", "PRE_LINK", "POST_BUILD"})) {
        keyword = group[0];
        firstWord = keyword == "COMMAND";
        continue;
      }
      bool runs = keyword == "COMMAND" || keyword == "ARGS";
      bool depends = keyword == "DEPENDS" || keyword == "MAIN_DEPENDENCY";
      for (const std::string& item : group) {
        // The whole first group after COMMAND counts as the program: if ${TOOL} may be a or b,
        // both are recorded as run. In "COMMAND gen $<TARGET_FILE:x> DEPENDS y" this gives runs
        // gen and depends on y, and the expression below adds runs x.
        if ((runs && firstWord) || depends) {
          uses_.push_back({context.site, user, runs ? UseKind::kRuns : UseKind::kDependsOn, item});
        }
        if (runs || depends) {
          for (const std::string& used : GeneratorExpressionNames(item)) {
            uses_.push_back(
                {context.site, user, runs ? UseKind::kRuns : UseKind::kDependsOn, used});
          }
        }
      }
      firstWord = false;
    }
  }

  void LinkOrDepend(const std::vector<std::string>& items, UseKind kind, const Context& context) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (IsOneOf(items[i], {"PRIVATE", "PUBLIC", "INTERFACE", "LINK_PRIVATE", "LINK_PUBLIC",
                             "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"})) {
        continue;
      }
      // Records system libraries and flags too, because a target may be defined after it is used;
      // Resolve keeps the names that turn out to be targets.
      uses_.push_back({context.site, items[0], kind, items[i]});
      for (const std::string& used : GeneratorExpressionNames(items[i])) {
        uses_.push_back({context.site, items[0], kind, used});
      }
    }
  }

  // Runs the body on a copy of the caller's scope, so parameters and variables set in the body do
  // not leak out.
  void Call(const FunctionDefinition& function, const std::vector<std::string>& arguments,
            const Scope& scope, const Context& context) {
    if (context.depth > kMaxDepth) return;
    Scope local = scope;
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
      if (i < arguments.size()) local[function.parameters[i]] = {arguments[i]};
    }
    local["ARGV"] = {JoinList(arguments)};
    // The arguments beyond the named parameters: with 2 parameters and the arguments a b c d, ARGN
    // is "c;d" and ARGV is "a;b;c;d".
    local["ARGN"] = {JoinList(arguments, function.parameters.size())};
    local["ARGC"] = {std::to_string(arguments.size())};
    for (std::size_t i = 0; i < arguments.size(); ++i)
      local["ARGV" + std::to_string(i)] = {arguments[i]};
    // The copy keeps the site of the call, while the file becomes that of the definition, since
    // Run combines it with the line of a command in the body.
    Context inner = context;
    inner.file = function.file;
    inner.depth = context.depth + 1;
    inner.inCall = true;
    inner.function = function.name;
    Run(function.body, local, inner);
  }

  // Keeps the uses of the targets the build defines, and adds the sources that a target
  // compiles as uses of their files.
  BuildGraph Resolve() const {
    BuildGraph graph;
    graph.targets = targets_;
    for (const TargetUse& use : uses_) {
      if (targets_.count(use.used) != 0) graph.uses.push_back(use);
    }
    // Added after the filter above, because `used` is a file path here and would not be found
    // among the targets. A source listed twice gives two uses.
    for (const auto& [name, target] : targets_) {
      for (const std::string& source : target.sources) {
        graph.uses.push_back({target.site, name, UseKind::kCompiles, source});
      }
    }
    return graph;
  }

  // Absolute and normalized, as ReadBuild prepares it; RelativePath compares paths with it as
  // text.
  fs::path root_;
  std::set<std::string> reached_;
  std::map<std::string, FunctionDefinition> functions_;
  std::map<std::string, TargetDefinition> targets_;
  std::vector<TargetUse> uses_;
};

}  // namespace

BuildGraph ReadBuild(const fs::path& sourceRoot, const std::vector<std::string>& cmakeFiles) {
  fs::path root = fs::absolute(sourceRoot).lexically_normal();
  // A path that ends in a slash has no file name: "/src/" becomes "/src", so that the root has one
  // form however it was given.
  if (!root.has_filename()) root = root.parent_path();
  return BuildReader(root).Read(cmakeFiles);
}

std::string DescribeUse(UseKind kind) {
  switch (kind) {
    case UseKind::kLinks: return "links";
    case UseKind::kDependsOn: return "depends on";
    case UseKind::kRuns: return "runs";
    case UseKind::kTakesObjectsOf: return "takes the objects of";
    case UseKind::kCompiles: return "compiles";
  }
  // Reached only for a value outside the enumerators. A new kind needs its own case above, or
  // findings will show this general word.
  return "uses";
}

}  // namespace layout
