// The table of the programs' own words: its defaults are today's English, a resource's text
// reads back key for key, placeholders are filled once and checked against their key, and an
// unknown key finds its nearest.
#include "base/message_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the texts shown to the user on their way through the table: MessageTableText writes a map
// of changed texts as lines of Key = "text", MessageTable::Parse reads them back, and a key that
// no line gives keeps its built-in English. Format then puts its arguments into %1, %2 and so on.
// PlaceholderProblem judges a text by its key's own placeholders, and an empty answer means that
// it fits. The tests share no state and can run in any order.
TEST(MessageTable, DefaultsAreTheEnglishTexts) {
  const MessageTable table;
  EXPECT_EQ(table.Format(MessageKey::kDiskPrompt, {"2"}), "Please Insert Disk number 2");
  EXPECT_EQ(table.Format(MessageKey::kUninstallQuestion, {"Morvelane"}),
            "Remove Morvelane and all of its components?");
  EXPECT_EQ(table.Format(MessageKey::kFolderTooLong, {"C:\\A", "Atlas", "C:\\A\\B", "300", "259"}),
            "The folder C:\\A is too long: with it the longest path of Atlas, C:\\A\\B, would "
            "have 300 characters, more than the 259 that Windows allows.\r\n\r\nPlease choose a "
            "shorter folder.");
  EXPECT_EQ(table.Text(MessageKey::kCancelButton), "Cancel");
  EXPECT_EQ(table.Format(MessageKey::kCharacterNotInCodePage, {"U+00DC", "1251"}),
            "The character U+00DC cannot be used in a folder name on this Windows, whose code "
            "page 1251 cannot hold it. Choose another name.");
}

// A key's number is also the index of its row, so a row out of step with the enum fails here. The
// set catches a name used twice, since insert reports false for the second, and FindMessageKey
// must lead from the name back to the key.
TEST(MessageTable, EveryKeyHasOneRowInOrderAndItsDefaultFitsIt) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < kMessageKeyCount; ++i) {
    const MessageRow& row = MessageRows()[i];
    EXPECT_EQ(static_cast<std::size_t>(row.key), i) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_EQ(FindMessageKey(row.name), row.key);
    EXPECT_EQ(PlaceholderProblem(row.key, row.defaultText), "") << row.name;
  }
}

TEST(MessageTable, ReadsBackTheTextItsResourceIsWrittenIn) {
  const std::map<MessageKey, std::string> texts = {
      {MessageKey::kDiskPrompt, "Bitte legen Sie Diskette %1 ein"},
      {MessageKey::kRemoved, "%1 wurde entfernt.\r\nDanke."},
      {MessageKey::kOkButton, "Weiter"}};
  // kOkButton is in the map but gets no line in the output. The line break inside the Removed text
  // becomes the four characters \r\n, which keeps the entry on one line.
  const std::string text = MessageTableText(texts);
  EXPECT_EQ(text,
            "DiskPrompt = \"Bitte legen Sie Diskette %1 ein\"\r\n"
            "Removed = \"%1 wurde entfernt.\\r\\nDanke.\"\r\n")
      << "the buttons are stamped into the dialogs, not into the table";
  const MessageTable table = MessageTable::Parse(text, "MESSAGES");
  EXPECT_EQ(table.Text(MessageKey::kDiskPrompt), texts.at(MessageKey::kDiskPrompt));
  EXPECT_EQ(table.Text(MessageKey::kRemoved), texts.at(MessageKey::kRemoved));
  // No line gave this key, so its default stands. Text returns it as stored, with %1 unfilled.
  EXPECT_EQ(table.Text(MessageKey::kNothingLeft), "There is nothing left of %1 to remove.");
}

// The setup program refuses a Windows of another code page when any text is beyond ASCII.
TEST(MessageTable, KnowsWhetherEveryTextIsPlainAscii) {
  EXPECT_TRUE(MessageTable().IsPlainAscii());
  EXPECT_TRUE(MessageTable::Parse("DiskPrompt = \"Disk %1, please\"\r\n", "M").IsPlainAscii());
  // The byte 0xFC lies above 0x7F, and one such byte in one text is enough for the answer to be
  // false.
  EXPECT_FALSE(MessageTable::Parse("DiskPrompt = \"Diskette %1 einlegen, bitte (\xFC)\"\r\n", "M")
                   .IsPlainAscii());
}

TEST(MessageTable, FillsEachPlaceholderOnceAndKeepsPercentSigns) {
  // The A%1 put in for %1 is not scanned again, otherwise its own %1 would be filled a second
  // time. %% gives one percent sign, while %x and the % at the end stand for nothing and stay.
  EXPECT_EQ(FillPlaceholders("%2 vor %1, 100%% %x %", {"A%1", "B"}), "B vor A%1, 100% %x %");
  // With one argument there is nothing for %2, and it is left visible rather than blanked.
  EXPECT_EQ(FillPlaceholders("Disk %1 of %2", {"3"}), "Disk 3 of %2");
}

TEST(MessageTable, PlaceholdersMustBeTheKeysOwn) {
  // This text has two problems, an unknown %2 and no %1. The unknown placeholder is the one
  // reported.
  EXPECT_EQ(PlaceholderProblem(MessageKey::kDiskPrompt, "Diskette %2"),
            "%2 stands for nothing here: DiskPrompt knows only %1 (the disk's number)");
  EXPECT_EQ(PlaceholderProblem(MessageKey::kDiskPrompt, "Bitte die nächste Diskette"),
            "it lacks %1 (the disk's number), without which the message cannot tell the user "
            "what it must");
  EXPECT_EQ(PlaceholderProblem(MessageKey::kOkButton, "%1"),
            "%1 stands for nothing here: OkButton takes no placeholders");
  // kRemoved may go without its %1: lacking a placeholder is a problem only where the key requires
  // it. The %% is a percent sign and counts as no placeholder.
  EXPECT_EQ(PlaceholderProblem(MessageKey::kRemoved, "Entfernt, 100%%."), "");
  // The code page refusal must name the character; the code page it may leave out.
  EXPECT_EQ(PlaceholderProblem(MessageKey::kCharacterNotInCodePage, "Zeichen %1 geht nicht."), "");
  EXPECT_EQ(PlaceholderProblem(MessageKey::kCharacterNotInCodePage, "Codepage %2 fehlt es."),
            "it lacks %1 (the character, as U+XXXX), without which the message cannot tell the "
            "user what it must");
  EXPECT_EQ(PlaceholderProblem(MessageKey::kCharacterNotInCodePage, "%1 %3"),
            "%3 stands for nothing here: CharacterNotInCodePage knows only %1 (the character, as "
            "U+XXXX) and %2 (the system's code page)");
}

TEST(MessageTable, NearestKeyOfAMisspelling) {
  EXPECT_EQ(NearestMessageKey("DiskPromt"), "DiskPrompt");
  // Letter case does not keep two names apart here, and the answer has the key's own spelling.
  EXPECT_EQ(NearestMessageKey("okbutton"), "OkButton");
  EXPECT_EQ(NearestMessageKey("UninstalQuestion"), "UninstallQuestion");
}

TEST(MessageTable, RefusesWhatSetupPackNeverWrites) {
  // Turns both outcomes into a string that can be compared: the error's message, or (read) when
  // Parse accepts the text.
  const auto refusal = [](const std::string& text) {
    try {
      MessageTable::Parse(text, "SETUP.EXE:MESSAGES");
    } catch (const MessageTableError& error) {
      return std::string(error.what());
    }
    return std::string("(read)");
  };
  EXPECT_EQ(refusal("\r\nDiskPromt = \"x %1\"\r\n"), "SETUP.EXE:MESSAGES:2: unknown key DiskPromt");
  EXPECT_EQ(refusal("DiskPrompt = x %1\r\n"),
            "SETUP.EXE:MESSAGES:1: expected Key = \"text\": DiskPrompt = x %1");
  EXPECT_EQ(refusal("Removed = \"%1\"\r\nRemoved = \"%1!\"\r\n"),
            "SETUP.EXE:MESSAGES:2: Removed is given twice (first on line 1)");
  EXPECT_EQ(refusal("KeptLine = \"%1\"\r\n"),
            "SETUP.EXE:MESSAGES:1: KeptLine: it lacks %2 (why), without which the message "
            "cannot tell the user what it must");
  // An empty resource is valid.
  EXPECT_EQ(refusal(""), "(read)");
}

}  // namespace
