// A project's [Messages]: read and converted to the product's code page, refused with the
// file, the line and what is wrong, and stamped into the setup program of this build (the
// table as RCDATA MESSAGES, the buttons and the pages' texts into the dialogs).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "base/message_table.h"
#include "base/profile_file.h"
#include "pe/dialog_template.h"
#include "pe/resource_tree.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/cli.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/product_messages.h"
#include "tools/pack/project_file.h"
#include "tools/pack/stamp.h"

namespace {

using pe::ResourceId;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// Bytes here, not an error.
pe::Bytes BuiltSetup() {
  std::ifstream in(SETUP_BUILT_SETUP, std::ios::binary);
  return pe::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The build's profile as project lines (the volumes left to the packer) in code page cp.
std::string ProfileLines(int codePage) {
  // The record is rendered as text and then filtered line by line, so the project carries whatever
  // fields ProfileAsText writes. Only lines that begin with the two volume names are dropped, as
  // rfind with position 0 matches at the line's start and nowhere else.
  InstallProfileRecord profile = ProfileFor(std::nullopt);
  profile.CodePage = codePage;
  std::string lines;
  std::istringstream text(ProfileAsText(profile));
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("VolumeCount", 0) != 0 && line.rfind("ExpectedJoinedSize", 0) != 0)
      lines += line + "\n";
  }
  return lines;
}

class MessagesProjectTest : public PackTest {
 protected:
  MessagesProjectTest() {
    Product({{"ATLAS.HLP", 300}});
    // Many cases put Refusal() and Line() into one EXPECT_EQ, and C++ may evaluate the two
    // operands in either order. This call sets messagesLine beforehand, so Line() is right even
    // when it runs first.
    Text("");  // where [Messages] starts, for Line()
  }

  // The project with these [Messages] lines; the section starts on line messagesLine - 1.
  std::string Text(const std::string& messages, int codePage = 1252) {
    const std::string head = "[Profile]\n" + ProfileLines(codePage) +
                             "[Files]\nMain = in/main.exe\n"
                             "[Output]\nSetup = in/SETUP.EXE\nFolder = out\n[Messages]\n";
    messagesLine = static_cast<int>(std::count(head.begin(), head.end(), '\n')) + 1;
    return head + messages;
  }
  // The text is handed over in memory; the path is what refusals name the project by, and
  // Refusal() strips it again.
  Project Read(const std::string& messages, int codePage = 1252) {
    return ParseProject(Text(messages, codePage), dir / "atlas.ini");
  }
  // The refusal of the project, without "<file>:".
  std::string Refusal(const std::string& messages, int codePage = 1252) {
    // Only a cli::ToolError counts as a refusal; an exception of another type leaves the function
    // and fails the test.
    try {
      Read(messages, codePage);
    } catch (const cli::ToolError& error) {
      const std::string what = error.what();
      const std::string file = std::string(dir / "atlas.ini") + ":";
      // A message without the expected file prefix comes back whole, so that the mismatch shows up
      // in the failed comparison.
      return what.rfind(file, 0) == 0 ? what.substr(file.size()) : what;
    }
    // No expected refusal reads like this, so a project that is wrongly accepted fails the
    // comparison with a readable value.
    return "(accepted)";
  }
  // Offset 0 is the first line of the text given to Read() or Refusal(), offset 1 the second, and
  // so on; blank lines count.
  std::string Line(int offset = 0) const { return std::to_string(messagesLine + offset) + ": "; }

  int messagesLine = 0;
};

TEST_F(MessagesProjectTest, GermanTextsTakeTheWesternCodePage) {
  const Project project = Read(
      "DiskPrompt = \"Bitte legen Sie Diskette %1 ein\"\n"
      "UninstallQuestion = \"%1 und alle seine Bestandteile entfernen?\"\n"
      "FolderTooLong = Ordner %1 zu lang: %4 > %5.\\r\\nBitte kürzer.\n"
      "CancelButton = Abbrechen\n");
  const ProductMessages& messages = project.messages;
  EXPECT_EQ(messages.codePage, 1252u);
  EXPECT_EQ(messages.texts.size(), 4u);
  EXPECT_EQ(messages.texts.at(MessageKey::kDiskPrompt), "Bitte legen Sie Diskette %1 ein");
  // The escapes \r\n, written as four characters in the project, become a real CR and LF, and the
  // two UTF-8 bytes of ü become the single byte 0xFC. The value was given without quotes, which
  // the reader takes as well.
  EXPECT_EQ(messages.texts.at(MessageKey::kFolderTooLong),
            "Ordner %1 zu lang: %4 > %5.\r\nBitte k\xFCrzer.");
  EXPECT_EQ(messages.lines.at(MessageKey::kCancelButton), messagesLine + 3);
  // The converted texts must reach the packer's options unchanged, not only the parsed project.
  EXPECT_EQ(PackOptionsFor(project, false).messages.texts, messages.texts);
}

TEST_F(MessagesProjectTest, RussianTextsTakeTheirCodePage) {
  const Project project = Read("OkButton = \"Далее\"\n", 1251);
  EXPECT_EQ(project.messages.codePage, 1251u);
  // Five letters of two UTF-8 bytes each become five bytes, one per letter: Д is 0xC4, а 0xE0, л
  // 0xEB and е 0xE5.
  EXPECT_EQ(project.messages.texts.at(MessageKey::kOkButton), "\xC4\xE0\xEB\xE5\xE5");
}

TEST_F(MessagesProjectTest, AProjectWithoutMessagesHasNone) {
  // The section header is still in the text; a [Messages] section with no lines counts as no
  // messages.
  EXPECT_TRUE(Read("").messages.Empty());
}

TEST_F(MessagesProjectTest, AnUnknownKeyIsRefusedWithTheNearest) {
  // DiskPromt is one letter short of DiskPrompt, which makes that key the suggestion. The valid
  // line before it shows that the refusal gives the line of the bad key, not that of the section.
  EXPECT_EQ(Refusal("OkButton = Weiter\nDiskPromt = \"Diskette %1\"\n"),
            Line(1) +
                "unknown key DiskPromt in [Messages]: did you mean DiskPrompt? (setup-pack new "
                "writes every key with its English text)");
}

TEST_F(MessagesProjectTest, APlaceholderTheKeyDoesNotKnowIsRefused) {
  EXPECT_EQ(Refusal("DiskPrompt = \"Diskette %1 von %2\"\n"),
            Line() +
                "DiskPrompt: %2 stands for nothing here: DiskPrompt knows only %1 (the "
                "disk's number)");
}

TEST_F(MessagesProjectTest, APlaceholderTheKeyNeedsMustStay) {
  // The leading newline moves the key to the second line, so this also checks that blank lines are
  // counted.
  EXPECT_EQ(Refusal("\nDiskPrompt = \"Bitte die nächste Diskette\"\n"),
            Line(1) +
                "DiskPrompt: it lacks %1 (the disk's number), without which the message "
                "cannot tell the user what it must");
}

TEST_F(MessagesProjectTest, ACharacterTheCodePageLacksIsNamed) {
  // None of the Cyrillic letters exist in 1252; the message names the first one, у, and stops
  // there.
  EXPECT_EQ(Refusal("Removed = \"%1 удалён.\"\n"),
            Line() +
                "Western European (1252) cannot hold \"у\" (U+0443) in Removed: write it in "
                "characters of that code page, or give the product the CodePage of its "
                "language");
}

// The project is refused whole when it is not UTF-8; a text given otherwise is refused alike.
TEST_F(MessagesProjectTest, BytesThatAreNoUtf8AreRefused) {
  EXPECT_EQ(
      Refusal("OkButton = \"Wei\xFCter\"\n"),
      " not UTF-8 at line " + std::to_string(messagesLine) + ", byte 0xFC: save the file as UTF-8");
  try {
    // Calling the check directly goes round the test of the whole file. The position counts from
    // zero: W is 0, e is 1, i is 2 and the bad byte is at 3.
    CheckedMessageText(MessageKey::kOkButton, "Wei\xFCter", 1252, "atlas.ini:9");
    FAIL() << "accepted";
  } catch (const cli::ToolError& error) {
    EXPECT_STREQ(error.what(),
                 "atlas.ini:9: OkButton is not UTF-8 (the byte 0xFC at 3): save the project as "
                 "UTF-8");
  }
}

TEST_F(MessagesProjectTest, ControlCharactersAndBreaksWhereNoneMayStandAreRefused) {
  // Here the C++ literal puts a real tab into the project, while the next case writes the escapes
  // \r\n, which the reader turns into CR and LF first. The CR comes first and is the one named.
  // FolderTooLong, by contrast, may hold line breaks.
  EXPECT_EQ(Refusal("OkButton = \"We\titer\"\n"),
            Line() +
                "OkButton holds the control character 0x09: remove it; it takes no line "
                "breaks");
  EXPECT_EQ(Refusal("CancelButton = \"Ab\\r\\nbrechen\"\n"),
            Line() +
                "CancelButton holds the control character 0x0D: remove it; it takes no "
                "line breaks");
}

TEST_F(MessagesProjectTest, AKeyGivenTwiceIsRefused) {
  // The second line is the one refused, and the message points back to the first.
  EXPECT_EQ(
      Refusal("OkButton = Weiter\nOkButton = Gut\n"),
      Line(1) + "OkButton is given twice (first on line " + std::to_string(messagesLine) + ")");
}

// The template that `new` writes names every key with its English text; taken in, each
// reads back as the program's default.
TEST_F(MessagesProjectTest, TheTemplatesMessagesReadBackAsTheDefaults) {
  std::string text = ProjectTemplate(ProfileFor(std::nullopt));
  const std::string::size_type section = text.find("\n[Messages]\n");
  ASSERT_NE(section, std::string::npos);
  for (const MessageRow& row : MessageRows()) {
    // The newline in the pattern ties the match to the start of a line, and searching from the
    // section keeps a like-named line further up from matching.
    const std::string commented = "\n# " + std::string(row.name) + " = ";
    const std::string::size_type at = text.find(commented, section);
    ASSERT_NE(at, std::string::npos) << row.name;
    // Only "# " goes and the newline before it stays, so "\n# OkButton = " becomes "\nOkButton =
    // ". The cuts lie behind the section's header, so the position in section stays valid
    // throughout the loop.
    text.erase(at + 1, 2);
  }
  dir.Write("bin/PRODUCT.EXE", SampleData(100, 1));
  dir.Write("setup.exe", PeFile{}.Bytes());
  const Project project = ParseProject(text, dir / "new.ini");
  // The count is asserted first: together with the lookups below it shows that the keys read are
  // exactly those of MessageRows(), and at() would throw for a missing one.
  ASSERT_EQ(project.messages.texts.size(), kMessageKeyCount);
  for (const MessageRow& row : MessageRows())
    EXPECT_EQ(project.messages.texts.at(row.key), row.defaultText) << row.name;
}

// Stamping into this build's setup program.
class MessagesStampTest : public MessagesProjectTest {
 protected:
  StampInput Input(const Project& project) {
    StampInput input;
    // The name is given in the bytes of code page 1252, as the converted messages are; the dialogs
    // are expected to show it in UTF-16.
    input.productName = "Z\xE4hlwerk B\xFCro";
    input.profileSource = "atlas.ini";
    input.messages = project.messages;
    return input;
  }
  static std::u16string ControlText(const pe::ResourceTree& tree, const char* dialog,
                                    std::uint16_t id) {
    const pe::Resource* resource =
        tree.Find(ResourceId::Number(pe::kRtDialog), ResourceId::Named(dialog));
    // The bracketed texts stand for a missing dialog or control, so that a failed comparison tells
    // which of the two was absent.
    if (!resource) return u"(no dialog)";
    for (const pe::DialogControl& control : pe::ParseDialog(resource->data).controls)
      if (control.id == id) return control.text.text;
    return u"(no control)";
  }
  static std::optional<std::string> MessagesResource(const pe::ResourceTree& tree) {
    const pe::Resource* resource =
        tree.Find(ResourceId::Number(pe::kRtRcData), ResourceId::Named("MESSAGES"));
    // No resource gives nullopt, which stays distinct from a resource that is there but empty.
    if (!resource) return std::nullopt;
    return std::string(resource->data.begin(), resource->data.end());
  }
};

TEST_F(MessagesStampTest, TheTableAndTheDialogsSpeakGerman) {
  const Project project = Read(
      "DiskPrompt = \"Bitte legen Sie Diskette %1 ein\"\n"
      "OkButton = Weiter\nCancelButton = Abbrechen\n"
      "GroupText = \"Bitte geben Sie die Programmgruppe für %1 ein.\"\n"
      "JoiningText = \"%1 wird installiert.\"\n");
  const pe::ResourceTree tree =
      pe::ReadResources(StampSetup(BuiltSetup(), "SETUP.EXE", Input(project)));
  // Of the four messages only DiskPrompt goes into the table, with its %1 still in place to be
  // filled in later. The buttons and the two page texts are written into the dialogs instead and
  // must not turn up here.
  EXPECT_EQ(MessagesResource(tree), "DiskPrompt = \"Bitte legen Sie Diskette %1 ein\"\r\n");
  for (const char* dialog : {"MAIN", "GROUP"}) {
    EXPECT_EQ(ControlText(tree, dialog, 1), u"Weiter") << dialog;
    EXPECT_EQ(ControlText(tree, dialog, 2), u"Abbrechen") << dialog;
  }
  EXPECT_EQ(ControlText(tree, "IPROGRESS", 2), u"Abbrechen");
  // In a page's text %1 is filled in while stamping, with the product's name; both the text and
  // the name are converted from 1252 to UTF-16.
  EXPECT_EQ(ControlText(tree, "GROUP", 101),
            u"Bitte geben Sie die Programmgruppe f\u00FCr Z\u00E4hlwerk B\u00FCro ein.");
  EXPECT_EQ(ControlText(tree, "IPROGRESS", 0xFFFF), u"Z\u00E4hlwerk B\u00FCro wird installiert.");
  EXPECT_EQ(ControlText(tree, "IPROGRESS", 101), u"frame") << "the meter's frame keeps its text";
}

TEST_F(MessagesStampTest, WithoutMessagesNothingMoreIsStamped) {
  const Project project = Read("");
  StampInput input = Input(project);
  const pe::Bytes stamped = StampSetup(BuiltSetup(), "SETUP.EXE", input);
  const pe::ResourceTree tree = pe::ReadResources(stamped);
  EXPECT_EQ(MessagesResource(tree), std::nullopt);
  EXPECT_EQ(ControlText(tree, "MAIN", 1), u"OK");
  EXPECT_EQ(ControlText(tree, "MAIN", 2), u"Cancel");
  input.messages = ProductMessages{};
  // A default ProductMessages must give the same bytes as the one read from an empty section, so
  // nothing else that reading sets, such as the code page, may leak into the output. It also holds
  // two runs on equal input to equal bytes.
  EXPECT_EQ(StampSetup(BuiltSetup(), "SETUP.EXE", input), stamped);
}

TEST_F(MessagesStampTest, AButtonTooLongForItselfIsRefused) {
  // Reading stays outside the try: the text is valid in itself and only fails to fit its button,
  // so a refusal at this point would be a failure of the test.
  const Project project = Read("\nCancelButton = \"Installation abbrechen\"\n");
  try {
    StampSetup(BuiltSetup(), "SETUP.EXE", Input(project));
    FAIL() << "stamped";
  } catch (const PackError& error) {
    // The full path and the line must come from project.messages, as the profileSource in Input()
    // is the bare name "atlas.ini".
    EXPECT_EQ(error.what(), std::string(dir / "atlas.ini") + ":" + Line(1) +
                                "the CancelButton \"Installation abbrechen\" is too long for its "
                                "53 x 14 dialog units in the dialog MAIN: shorten it");
  }
}

// A page's text too long in the font of the product's code page (24 square characters are 288
// pixels, more than the 240 of the joining page's text) is named in UTF-8 when it is refused.
TEST_F(MessagesStampTest, AJapaneseTextTooLongIsNamedInUtf8) {
  // Reading accepts this text although it has no %1, so JoiningText does not need its placeholder
  // as DiskPrompt does. The 288 pixels are 24 characters of 12 each, and the 240 pixels are the
  // 160 dialog units at 1.5 pixels each.
  const Project project =
      Read("\nJoiningText = \"ファイルをインストールしています。お待ちください\"\n", 932);
  try {
    StampSetup(BuiltSetup(), "SETUP.EXE", Input(project));
    FAIL() << "stamped";
  } catch (const PackError& error) {
    EXPECT_EQ(error.what(),
              std::string(dir / "atlas.ini") + ":" + Line(1) +
                  "the JoiningText \"ファイルをインストールしています。お待ちください\" "
                  "is too long for its 160 x 8 dialog units in the dialog "
                  "IPROGRESS: shorten it");
  }
}

TEST_F(MessagesStampTest, TheUninstallerTakesTheTableToo) {
  const Project project = Read("UninstallQuestion = \"%1 entfernen?\"\nOkButton = Weiter\n");
  const pe::ResourceTree tree =
      pe::ReadResources(StampUninstaller(BuiltSetup(), "UnInstal.Exe", Input(project)));
  // As in the setup program, the button stays out of the table, and the question keeps its %1.
  EXPECT_EQ(MessagesResource(tree), "UninstallQuestion = \"%1 entfernen?\"\r\n");
}

}  // namespace
