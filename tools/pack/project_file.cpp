/*
 * Turns the text of a setup-pack project into a checked Project, turns that into packing options,
 * and writes the commented text of a new project. ProjectReader goes through the text once: a
 * header chooses the section, [Profile] lines are set aside, and other settings are checked as
 * they come. What needs the whole file waits for its end: the required settings, then the profile,
 * then the messages, whose conversion needs the profile's code page. Refusals name a path and
 * line, so the reader's line count must stay in step with the text.
 */
#include "tools/pack/project_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/line_text.h"
#include "base/message_table.h"
#include "base/profile_file.h"
#include "tools/pack/cli.h"
#include "tools/pack/installed_setup.h"
#include "tools/pack/option_values.h"
#include "tools/pack/product_names.h"
#include "tools/pack/product_text.h"
#include "tools/pack/stream_files.h"

namespace fs = std::filesystem;

namespace {

// kNone holds until the first header is met; Setting refuses a line that comes before it.
enum class Section { kNone, kProfile, kFiles, kOutput, kMessages };

// One line's position, for error messages.
struct Where {
  // A reference, not a copy: a Where must not outlive the string it was made from, which in
  // ProjectReader is path_.
  const std::string& file;
  int line;
  // Since this never returns, code after a failed check needs no else: EnterSection uses its map
  // entry right after the test for an unknown section.
  [[noreturn]] void Fail(const std::string& what) const {
    throw cli::ToolError(Source() + ": " + what);
  }
  std::string Source() const { return file + ":" + std::to_string(line); }
};

// Takes off one pair of enclosing quotes and keeps quotes further inside. The size test stops a
// lone quote character from counting as both the opening and the closing one.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// The first bytes of a file, as many as it has up to count.
std::string FileStart(const std::string& path, std::size_t count) {
  // A file that cannot be opened yields an empty string, not an error; the callers see it as too
  // short.
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // gcount is what the read really delivered, so a 10-byte file asked for 30 gives a string of 10
  // and no padding zeros that could pass for content.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Reads count bytes from at as a little-endian number, highest byte first: 28 00 00 00 (hex) gives
// 40. The caller must have checked that the bytes exist, and count may be at most 4 to fit the
// result. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the
// others.
std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A .bmp file: the file header "BM" and an information header of at least 40 bytes with a
// size and a depth.
bool IsBitmapFile(const std::string& path) {
  // 30 bytes reach just to the end of the depth field, which takes bytes 28 and 29.
  const std::string head = FileStart(path, 30);
  // The length is tested first, so a short file ends the chain before Little indexes past its end.
  // The height is only compared with zero, so a negative one, which marks a bitmap stored top row
  // first, passes too.
  return head.size() == 30 && head.compare(0, 2, "BM") == 0 && Little(head, 14, 4) >= 40 &&
         Little(head, 18, 4) != 0 && Little(head, 22, 4) != 0 && Little(head, 28, 2) != 0;
}

// A .ico file: reserved 0, type 1, at least one image.
bool IsIconFile(const std::string& path) {
  // The six bytes are three 16-bit fields; as with the bitmap, the length test has to come before
  // the fields are read.
  const std::string head = FileStart(path, 6);
  return head.size() == 6 && Little(head, 0, 2) == 0 && Little(head, 2, 2) == 1 &&
         Little(head, 4, 2) != 0;
}

// Reads one project and is then used up: sections, keys and line numbers seen pile up in its
// fields, so a second Read on the same object would report duplicates. Make a new reader for each
// text.
class ProjectReader {
 public:
  explicit ProjectReader(const std::string& path)
      : path_(path), folder_(fs::path(path).parent_path()) {}

  Project Read(const std::string& text) {
    // A byte-order mark left in place would become part of the first line, and a header there
    // would not be recognised.
    std::istringstream lines(WithoutByteOrderMark(text));
    std::string raw;
    while (std::getline(lines, raw)) {
      const Where where{path_, ++lineCount_};
      const std::string line = Trim(raw);
      // Added before any continue, so that profileLines_ has one entry for each line read and line
      // n is always at index n - 1. ReadProfile rests on this.
      profileLines_.emplace_back();
      if (line.empty() || line[0] == '#' || line[0] == ';') continue;
      // Headers are tested before the section is looked at; otherwise [Profile] would swallow the
      // headers that follow it.
      if (line.front() == '[') {
        EnterSection(line, where);
      } else if (section_ == Section::kProfile) {
        // Stored unparsed, quotes included: the profile parser applies its own rules later, in
        // ReadProfile. Duplicate profile keys therefore do not pass through keysSeen_.
        profileLines_.back() = line;
      } else {
        Setting(line, where);
      }
    }
    Finish();
    return project_;
  }

 private:
  // Switches the current section. Names must match exactly, case and brackets included, so
  // "[files]" is refused. Sections may come in any order.
  void EnterSection(const std::string& line, const Where& where) {
    static const std::map<std::string, Section> kSections = {{"[Profile]", Section::kProfile},
                                                             {"[Files]", Section::kFiles},
                                                             {"[Output]", Section::kOutput},
                                                             {"[Messages]", Section::kMessages}};
    const auto found = kSections.find(line);
    if (found == kSections.end())
      where.Fail("unknown section " + line +
                 ": the sections are [Profile], [Files], [Output] and [Messages]");
    // emplace leaves an existing entry alone, so after a failed insert the map still holds the
    // first header's line for the message.
    if (!sectionsSeen_.emplace(line, where.line).second)
      where.Fail(line + " stands twice (first on line " + std::to_string(sectionsSeen_[line]) +
                 ")");
    section_ = found->second;
    // A header leaves its own entry in profileLines_ empty, which gives ReadProfile a line to put
    // a missing key on without moving the others.
    freeLines_.push_back(where.line);
  }

  void Setting(const std::string& line, const Where& where) {
    if (section_ == Section::kNone)
      where.Fail("expected [Profile], [Files], [Output] or [Messages] first");
    const auto equals = line.find('=');
    const std::string key = Trim(line.substr(0, equals));
    // Must come before the value is cut out: without an equals sign, equals + 1 wraps round to 0
    // and the whole line would be taken as the value.
    if (equals == std::string::npos || key.empty()) where.Fail("expected \"Key = value\": " + line);
    // A Sign line keeps its quotes: they divide the command into words.
    const std::string given = Trim(line.substr(equals + 1));
    const std::string value = key == "Sign" ? given : Unquoted(given);
    // Tested after the quotes are off, so Key = "" is refused like Key = with nothing behind it.
    if (value.empty()) where.Fail(key + " needs a value");
    // File may be repeated because it builds a list. The other keys share one map across [Files],
    // [Output] and [Messages], and the first line is kept for the message.
    if (key != "File" && !keysSeen_.emplace(key, where.line).second)
      where.Fail(key + " is given twice (first on line " + std::to_string(keysSeen_[key]) + ")");
    if (section_ == Section::kFiles) {
      FileSetting(key, value, where);
    } else if (section_ == Section::kMessages) {
      MessageSetting(key, value, where);
    } else {
      OutputSetting(key, value, where);
    }
  }

  // Kept as given until the profile's code page is known (Finish).
  void MessageSetting(const std::string& key, const std::string& value, const Where& where) {
    const MessageKey found = MessageKeyNamed(key, where.file + ":" + std::to_string(where.line));
    // The line is stored with the text because the conversion happens long after this line was
    // read and must still be able to name it.
    messageLines_[found] = {where.line, UnescapeLineBreaks(value)};
  }

  // Must run after ReadProfile, which sets the code page used here. Each text is checked and
  // converted with its own line as the position, and that line is handed on in messages.lines.
  void ConvertMessages() {
    ProductMessages& messages = project_.messages;
    messages.codePage = project_.profile.CodePage;
    messages.source = path_;
    for (const auto& [key, given] : messageLines_) {
      const std::string where = path_ + ":" + std::to_string(given.first);
      messages.texts[key] = CheckedMessageText(key, given.second, messages.codePage, where);
      messages.lines[key] = given.first;
    }
  }

  void FileSetting(const std::string& key, const std::string& value, const Where& where) {
    if (key == "Main") {
      project_.mainPath = ExistingFile(value, where);
      WarnIfOutside(key, value, project_.mainPath, where);
    } else if (key == "File") {
      project_.filePaths.push_back(ExistingFile(value, where));
      WarnIfOutside(key, value, project_.filePaths.back(), where);
    } else {
      where.Fail("unknown key " + key + " in [Files]: the keys are Main and File");
    }
  }

  // A product file outside the project's folder (links followed) is packed, but named: a
  // project file from elsewhere must not ship this machine's files unnoticed.
  void WarnIfOutside(const std::string& key, const std::string& value, const std::string& path,
                     const Where& where) {
    // If either path cannot be resolved there is no warning and no failure: ExistingFile has
    // already decided whether the file is accepted.
    std::error_code fileError;
    std::error_code folderError;
    const fs::path file = fs::canonical(path, fileError);
    // A project named without a folder, such as product.ini, has an empty parent path, which
    // canonical could not resolve; "." stands for it.
    const fs::path folder = fs::canonical(folder_.empty() ? fs::path(".") : folder_, folderError);
    if (fileError || folderError) return;
    const fs::path inside = file.lexically_relative(folder);
    // With the folder /work/app, /work/app/bin/A.EXE becomes bin/A.EXE and passes, while
    // /work/other/A.EXE becomes ../other/A.EXE and is warned about. An empty result means there is
    // no relative path, as between two Windows drives, and also counts as outside.
    if (!inside.empty() && *inside.begin() != "..") return;
    project_.warnings.push_back(where.file + ":" + std::to_string(where.line) + ": " + key + " = " +
                                value + " lies outside the project's folder, at " + file.string() +
                                ": it is packed into the product; make sure " + "it belongs there");
  }

  void OutputSetting(const std::string& key, const std::string& value, const Where& where) {
    if (key == "Setup") {
      project_.setupPath = ExistingFile(value, where);
    } else if (key == "Folder") {
      project_.outDir = FromProject(value);
    } else if (key == "VolumeSize") {
      project_.volumeSize =
          ParseVolumeSize(value, where.file + ":" + std::to_string(where.line) + ": VolumeSize");
      // Kept for ReadProfile: a clash with VolumeCount can only be judged at the end, since
      // [Profile] may come after [Output].
      volumeSizeLine_ = where.line;
    } else if (key == "Level") {
      if (value != "normal" && value != "best")
        where.Fail("Level must be normal or best, not " + value);
      project_.best = value == "best";
    } else if (key == "Logo") {
      // The position goes along with the path so that a later stage that refuses the logo can
      // still point to this line.
      project_.logoSource = where.Source();
      project_.logoPath = ExistingFile(value, where);
      if (!IsBitmapFile(*project_.logoPath))
        where.Fail(value + " is not a Windows bitmap (.bmp): give the logo as a .bmp file");
    } else if (key == "Icon") {
      project_.iconSource = where.Source();
      project_.iconPath = ExistingFile(value, where);
      if (!IsIconFile(*project_.iconPath))
        where.Fail(value + " is not an icon file (.ico): give the icon as a .ico file");
    } else if (key == "Uninstaller") {
      UninstallerSetting(value, where);
    } else if (key == "Sign" || key == "Disks") {
      MediaSetting(key, value, where);
    } else {
      where.Fail("unknown key " + key +
                 " in [Output]: the keys are Setup, Folder, VolumeSize, Level, Logo, Icon, "
                 "Uninstaller, Sign and Disks");
    }
  }

  // Sign: the signing command; Disks: how the disks are written.
  void MediaSetting(const std::string& key, const std::string& value, const Where& where) {
    // The parsers are not given the position, so their error is caught and thrown again with the
    // file and line in front.
    try {
      if (key == "Sign") {
        project_.sign = ParseSignCommand(value);
      } else {
        project_.disks = ParseDiskOutput(value);
        disksLine_ = where.line;
      }
    } catch (const cli::ToolError& error) {
      where.Fail(error.what());
    }
  }

  // "yes": the uninstaller that the setup program carries; otherwise an uninstaller image.
  void UninstallerSetting(const std::string& value, const Where& where) {
    if (value == "yes") {
      project_.uninstallerFromSetup = true;
      return;
    }
    // Any word but yes is taken as a path, so a mistyped "Yes" ends in the message below, which
    // explains both forms.
    const std::string path = FromProject(value);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
      where.Fail(
          "Uninstaller must be yes (the uninstaller that Setup carries) or the path of "
          "an uninstaller image: " +
          value + " is not a file (looked for " + path + ")");
    }
    project_.uninstallerPath = path;
  }

  // Makes a path relative to the project's folder, not to the current directory: bin/A.EXE in
  // sub/p.ini becomes sub/bin/A.EXE. Absolute paths stay as they are, and nothing is checked here.
  std::string FromProject(const std::string& value) const {
    const fs::path given(value);
    return (given.is_absolute() ? given : folder_ / given).string();
  }

  // Returns the resolved path or fails. The error_code overload turns a failed lookup into the
  // same message as a missing file or a folder, instead of a filesystem exception without a line.
  std::string ExistingFile(const std::string& value, const Where& where) const {
    const std::string path = FromProject(value);
    std::error_code error;
    if (!fs::is_regular_file(path, error))
      where.Fail(value + " is not a file (looked for " + path + "): give the path of a file");
    return path;
  }

  // The profile's lines read as a profile file, line numbers kept. VolumeCount and
  // ExpectedJoinedSize that the project leaves out stand in on lines that hold no key.
  void ReadProfile() {
    // Finds the first profile line with this key and returns its number counted from 1, so that 0
    // can mean not given. Comments are never found, because Read leaves their entries empty.
    const auto given = [&](const char* key) {
      for (int line = 0; line < lineCount_; ++line) {
        const std::string& content = profileLines_[line];
        if (!content.empty() && Trim(content.substr(0, content.find('='))) == key) return line + 1;
      }
      return 0;
    };
    const int volumeCountLine = given("VolumeCount");
    const auto source = [&](const char* key) {
      const int line = given(key);
      return line == 0 ? std::string() : Where{path_, line}.Source();
    };
    project_.productNameSource = source("ProductName");
    project_.bannerTitleSource = source("BannerTitle");
    project_.fixedVolumeCount = volumeCountLine != 0;
    project_.fixedExpectedJoinedSize = given("ExpectedJoinedSize") != 0;
    // Both would set the count of volumes, so neither is silently preferred. The error points at
    // VolumeSize and names the VolumeCount line in its text.
    if (project_.fixedVolumeCount && project_.volumeSize) {
      Where{path_, volumeSizeLine_}.Fail(
          "VolumeSize chooses the count of volumes: leave VolumeCount (line " +
          std::to_string(volumeCountLine) + ") out of [Profile]");
    }
    // The value 1 merely fills the key for the parser; the two fixed flags, set above, remember
    // that the project did not choose it.
    std::vector<std::string> fillers;
    if (!project_.fixedVolumeCount) fillers.push_back("VolumeCount = 1");
    if (!project_.fixedExpectedJoinedSize) fillers.push_back("ExpectedJoinedSize = 1");
    std::string text;
    for (int line = 1; line <= lineCount_; ++line) {
      std::string content = profileLines_[line - 1];
      if (content.empty() && !fillers.empty() && IsFree(line)) {
        content = fillers.back();
        fillers.pop_back();
      }
      text += content + "\n";
    }
    // Reached with fillers left only if there were too few headers. Finish has by then required
    // Main and Folder, so the headers of [Files] and [Output] are there for both.
    for (const std::string& filler : fillers) text += filler + "\n";
    try {
      project_.profile = ProfileInCodePage(ParseProfile(text, path_), text, path_);
    } catch (const ProfileError& error) {
      throw cli::ToolError(error.what());
    }
  }

  bool IsFree(int line) const {
    for (int free : freeLines_)
      if (free == line) return true;
    return false;
  }

  // Runs once after the last line. The required settings are checked first, so a project lacking
  // Main is told so before any fault in its profile.
  void Finish() {
    const Where end{path_, lineCount_ > 0 ? lineCount_ : 1};
    if (project_.mainPath.empty()) end.Fail("missing Main in [Files]: name the main program");
    // Setup is the one required setting with a fallback: the installed toolkit's, looked up only
    // if the project names none.
    if (project_.setupPath.empty()) project_.setupPath = InstalledSetup().value_or("");
    if (project_.setupPath.empty())
      end.Fail("missing Setup in [Output]: name the setup.exe that the build made");
    if (project_.outDir.empty())
      end.Fail("missing Folder in [Output]: name the folder for the volumes and setup copy");
    // Folders may stand for disks of no known size, cut by VolumeCount; an image is of a disk.
    if (project_.disks == DiskOutput::kImages && !project_.volumeSize) {
      Where{path_, disksLine_}.Fail(
          "Disks = images needs VolumeSize in [Output]: the disk's size (1.44M, CD650, ...) "
          "that the volumes are cut for");
    }
    ReadProfile();
    ConvertMessages();
  }

  const std::string path_;
  const fs::path folder_;
  Project project_;
  Section section_ = Section::kNone;
  int lineCount_ = 0;
  int volumeSizeLine_ = 0;
  int disksLine_ = 0;
  std::vector<std::string> profileLines_;  // one per line: the profile's, or empty
  std::vector<int> freeLines_;             // the section headers' lines
  std::map<std::string, int> sectionsSeen_;
  std::map<std::string, int> keysSeen_;
  std::map<MessageKey, std::pair<int, std::string>> messageLines_;  // line, text as given
};

// One commented line for each placeholder-explained key of the [Messages] section.
std::string MessageTemplateLines() {
  std::string lines;
  for (const MessageRow& row : MessageRows()) {
    std::string about = row.shownIn;
    for (std::size_t i = 0; i < row.placeholders.size(); ++i) {
      // row.needed holds placeholder numbers counted from 1, as in %1, while i counts from 0;
      // hence i + 1.
      const bool needed = std::find(row.needed.begin(), row.needed.end(),
                                    static_cast<int>(i + 1)) != row.needed.end();
      about += std::string(i == 0 ? "; " : ", ") + "%" + std::to_string(i + 1) + " " +
               row.placeholders[i] + (needed ? " (needed)" : "");
    }
    std::string text = row.defaultText;
    // Real line breaks would split the commented example over two lines, the second without its #.
    // Each becomes the four characters \r\n that UnescapeLineBreaks is there to read. The
    // replacement holds no real line break, so searching on from the same place comes to an end.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
      text.replace(at, 2, "\\r\\n");
    lines += "# " + about + "\n# " + row.name + " = \"" + text + "\"\n";
  }
  return lines;
}

}  // namespace

Project ParseProject(const std::string& text, const std::string& path) {
  // The order matters: the encoding is checked before anything looks into the text, and leftover
  // template placeholders are reported before the reader can stop at, say, a Main that does not
  // exist.
  RequireUtf8(text, path);
  const std::string placeholders = PlaceholderProblem(text, path);
  if (!placeholders.empty()) throw cli::ToolError(placeholders);
  return ProjectReader(path).Read(text);
}

Project LoadProject(const std::string& path) {
  return ParseProject(cli::ReadWholeText(path, cli::kProjectInput), path);
}

// Copies what packing needs and reads no files. The project's warnings and disks are not carried
// over, so a caller that wants them must take them from the Project.
PackOptions PackOptionsFor(const Project& project, bool force) {
  PackOptions options;
  options.setupPath = project.setupPath;
  options.mainPath = project.mainPath;
  options.filePaths = project.filePaths;
  options.profile = project.profile;
  options.logoPath = project.logoPath;
  options.iconPath = project.iconPath;
  options.productNameSource = project.productNameSource;
  options.bannerTitleSource = project.bannerTitleSource;
  options.logoSource = project.logoSource;
  options.iconSource = project.iconSource;
  options.uninstallerFromSetup = project.uninstallerFromSetup;
  options.uninstallerPath = project.uninstallerPath;
  options.volumeSize = project.volumeSize;
  // True only if the project gave the size itself; otherwise the profile holds the filler 1, which
  // must not be kept as a real size.
  options.keepExpectedJoinedSize = project.fixedExpectedJoinedSize;
  options.best = project.best;
  options.force = force;
  options.outDir = project.outDir;
  options.messages = project.messages;
  if (project.sign) {
    // The command is copied into the lambda, so the options may outlive the project they came
    // from.
    options.signUninstaller = [command = *project.sign](const std::string& path) {
      SignFile(command, path);
    };
    // Room is set aside only for a project that signs; others leave the field at its default.
    options.disk1Reserve = kSignatureReserve;
  }
  return options;
}

namespace {

// The destination page always proposes the remembered folder, or the program files folder
// with ProgramFilesFolder, so the profile's DefaultInstallDir is never shown.
constexpr const char* kDefaultInstallDirComment =
    "# DefaultInstallDir is not shown: the destination page proposes the folder remembered\n"
    "# under RememberedDirKey, else the Program Files folder with ProgramFilesFolder.\n";

}  // namespace

std::string ProjectTemplate(const InstallProfileRecord& profile, const std::string& mainPath) {
  // The keys left to setup-pack are left out; PumpInterval, Company and Version stand apart,
  // each with its comment, the last two commented with an example when the profile has none.
  std::string profileLines;
  // Starts with the text to write when the profile lacks the key; the loop below replaces an entry
  // when the profile has it. A key added here must also be placed in the text returned below, or
  // its line is lost.
  std::map<std::string, std::string> apart = {
      {"Company", "# Company = \"Your Company Ltd.\"\n"},
      {"Version", "# Version = \"1.0\"\n"},
      {"UninstallEntry", "UninstallEntry = full\n"},
      {"URLInfoAbout", "# URLInfoAbout = \"https://example.com/\"\n"},
      {"HelpLink", "# HelpLink = \"https://example.com/help\"\n"},
      {"RememberDestination", "# RememberDestination = yes\n"}};
  std::istringstream text(ProfileAsText(profile));
  std::string line;
  while (std::getline(text, line)) {
    line = Trim(line);
    const std::string key = Trim(line.substr(0, line.find('=')));
    // The first two are chosen when packing, and PumpInterval is written further down from the
    // record; passing it through here would give the key twice.
    if (key == "VolumeCount" || key == "ExpectedJoinedSize" || key == "PumpInterval") continue;
    if (apart.count(key) != 0) {
      apart[key] = line + "\n";
    } else {
      if (key == "DefaultInstallDir") profileLines += kDefaultInstallDirComment;
      profileLines += line + "\n";
    }
  }
  // 0 is replaced by 10, so a new project starts with the quicker setting; any other value is
  // kept, 25 as 25.
  const std::int32_t interval = profile.PumpInterval != 0 ? profile.PumpInterval : 10;
  // Neighbouring literals are joined by the compiler, and + is used only next to a std::string.
  // Keep that when editing, since two bare literals cannot be added.
  return "# A setup-pack project: everything a product's setup is packed from.\n"
         "#   setup-pack build THIS.ini\n"
         "# Lines starting with # are comments. Paths are relative to this file's folder; a\n"
         "# path may stand in double quotes.\n"
         "\n"
         "[Profile]\n"
         "# The installation profile, with the keys of a profile file: texts in double quotes\n"
         "# (\\r\\n stands for a line break), colours as red, green, blue (0 to 255).\n"
         "# VolumeCount and ExpectedJoinedSize are left to setup-pack: the count that\n"
         "# VolumeSize chooses (or 1), and the joined size of the volumes made. Give them here\n"
         "# only to fix them (VolumeCount without VolumeSize). Save this file as UTF-8: its texts\n"
         "# and the files' names are converted into the product's CodePage (1252 when left\n"
         "# out; 1251 Cyrillic, 932 Japanese...).\n" +
         profileLines +
         "# How often the unpacking page looks at the message queue while it decodes, in ms\n"
         "# (0 to 1000): every 10 ms rather than after every byte it reads, so that under Wine\n"
         "# or on a slow machine a product of some MB unpacks in seconds, not minutes. 0 looks\n"
         "# after every byte.\n"
         "PumpInterval = " +
         std::to_string(interval) +
         "\n"
         "# The setup program's version information: the maker, and the product's version as\n"
         "# one to four numbers joined by dots.\n" +
         apart["Company"] + apart["Version"] +
         "# The entry in the list of installed programs: full adds the icon, folder, size,\n"
         "# date, publisher (Company), version and the two links below; classic writes the\n"
         "# name and the uninstall command alone.\n" +
         apart["UninstallEntry"] + apart["URLInfoAbout"] + apart["HelpLink"] +
         "# yes: the next install of the product proposes the folder of this one.\n" +
         apart["RememberDestination"] +
         "\n"
         "[Files]\n"
         "# The main program, installed under MainExeName, then each file it carries, in\n"
         "# order; each keeps its own name (at most 19 characters, no path).\n"
         "Main = " +
         mainPath +
         "\n"
         "# File = bin/HELP.HLP\n"
         "# File = bin/LIBRARY.DLL\n"
         "\n"
         "[Output]\n"
         "# The setup.exe that the build made, unsigned: sign the packed copy after packing.\n"
         "Setup = setup.exe\n"
         "# Where the volumes and the packed setup.exe go.\n"
         "Folder = dist\n"
         "# The disk each volume goes on: 720K, 1.2M, 1.44M or 2.88M for floppy disks (what a\n"
         "# formatted disk holds), CD650 or CD700 for a CD, or a number of bytes (600M).\n"
         "# setup-pack takes the fewest volumes, at most 4, that fit; disk 1 holds setup.exe.\n"
         "VolumeSize = 1.44M\n"
         "# normal, or best: a slower search for a smaller stream.\n"
         "Level = normal\n"
         "# The backdrop's logo (a .bmp) and the setup program's icon (a .ico).\n"
         "# Logo = art/logo.bmp\n"
         "# Icon = art/product.ico\n"
         "# Carry the toolkit's uninstaller, the one Setup carries, as UnInstal.Exe with the\n"
         "# list of what it removes; or name an uninstaller image in place of yes. The setup\n"
         "# program registers UnInstal.Exe as the product's uninstaller: without one, the\n"
         "# product cannot be removed.\n"
         "Uninstaller = yes\n"
         "\n"
         "[Messages]\n"
         "# The setup program's and the uninstaller's own words, in the product's language:\n"
         "# UTF-8, in characters that the profile's CodePage holds. A key left out (or\n"
         "# commented, as here) keeps the English text shown. %1, %2, ... stand for the values\n"
         "# named above each key, %% for a percent sign; \\r\\n breaks a line where a box may.\n" +
         MessageTemplateLines();
}
