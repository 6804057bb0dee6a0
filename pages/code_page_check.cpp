#include "pages/code_page_check.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/setup_state.h"
#include "platform/files.h"
#include "platform/shell.h"

using namespace winapi;

namespace {

// The edit controls of the pages hold at most 254 characters.
constexpr int kTextUnits = 256;
// A character of a double-byte code page takes two bytes; a few more leave room.
constexpr int kCharacterBytes = 8;

bool IsHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Whether the code page holds the character: converted with no best fit, it needs no default
// character. A code page that cannot say (UTF-8 refuses the question) holds every character.
bool CodePageHolds(const WCHAR* character, int units) {
  char bytes[kCharacterBytes];
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character, units, bytes,
                                          kCharacterBytes, nullptr, &usedDefault);
  return written == 0 || usedDefault == FALSE;
}

std::string CodePointName(const WCHAR* character, int units) {
  unsigned long point = character[0];
  if (units == 2) point = 0x10000 + ((point - 0xD800) << 10) + (character[1] - 0xDC00u);
  char name[16];
  std::snprintf(name, sizeof name, "U+%04lX", point);
  return name;
}

}  // namespace

std::string FirstUnheldCharacter(HWND page, int id) {
  WCHAR text[kTextUnits] = {};
  const auto length = static_cast<int>(GetDlgItemTextW(page, id, text, kTextUnits));
  for (int at = 0; at < length;) {
    const int units = IsHighSurrogate(text[at]) && at + 1 < length ? 2 : 1;
    if (!CodePageHolds(text + at, units)) return CodePointName(text + at, units);
    at += units;
  }
  return "";
}

bool RefusedForUnheldCharacter(HWND page, int id) {
  const std::string character = FirstUnheldCharacter(page, id);
  if (character.empty()) return false;
  const std::string refusal = SetupState.messages.Format(MessageKey::kCharacterNotInCodePage,
                                                         {character, std::to_string(GetACP())});
  MessageBoxA(page, refusal.c_str(), InstallProfile.ProductName.c_str(), MB_OK | MB_ICONWARNING);
  return true;
}
