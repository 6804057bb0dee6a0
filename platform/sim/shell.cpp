// The shell operations of shell.h over the simulated drives, and the ANSI code page.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_conversion.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/sim/machine.h"

namespace {

// Windows-1252 code points 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F go through the table: 0x80 takes its first element, 0x20AC, while 0xE9 stays
// 0xE9.
char16_t WideOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c; }

// The inverse of WideOf. The table is searched first, so 0x20AC comes back as 0x80; a unit from
// 0x100 up that is not in the table becomes a question mark.
char AnsiOf(char16_t unit) {
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return unit < 0x100 ? static_cast<char>(unit) : '?';
}

// A wide text in the machine's ANSI code page, as the system's own conversion gives it: code
// page 1252 by its table, any other through the converters, with "?" for each unit that the
// code page cannot hold when the whole does not convert.
std::string AnsiString(const char16_t* wide) {
  std::u16string units;
  for (; wide && *wide; ++wide) units += *wide;
  if (sim::SystemCodePage() != kWesternCodePage) {
    try {
      return Utf16ToCodePage(units, sim::SystemCodePage());
    } catch (const ConversionError&) {
    }
  }
  std::string text;
  for (char16_t unit : units) text += AnsiOf(unit);
  return text;
}

// The UTF-16 of `text` in codePage (CP_ACP: the machine's own): 1252 by its table, as Windows
// converts even the five bytes the code page leaves undefined, any other through the
// converters. Nothing for a code page the simulated Windows does not know, or a byte that is
// no character of it.
std::optional<std::u16string> WideText(const std::string& text, winapi::UINT codePage,
                                       winapi::DWORD* error) {
  const CodePage used = codePage == winapi::CP_ACP ? sim::SystemCodePage() : codePage;
  if (used == kWesternCodePage) {
    std::u16string wide;
    for (char c : text) wide += WideOf(static_cast<unsigned char>(c));
    return wide;
  }
  if (std::string(CodePageName(used)) == "unknown") {
    *error = winapi::ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  try {
    return CodePageToUtf16(text, used);
  } catch (const ConversionError&) {
    *error = winapi::ERROR_NO_UNICODE_TRANSLATION;
    return std::nullopt;
  }
}

// A link file is a few lines; a larger file is no link.
constexpr std::size_t kLargestLinkFile = 64 * 1024;

sim::Shell& ShellState() { return sim::CurrentMachine().shell; }

// The link object: what it is told goes into its record in the Machine's shell.
class LinkObject final : public winapi::IShellLinkA, public winapi::IPersistFile {
 public:
  // Counts the reference the creator receives, matching references_, which starts at 1. AddRef and
  // Release then move both counters together.
  explicit LinkObject(std::size_t record) : record_(record) { ++ShellState().liveLinkObjects; }

  winapi::HRESULT QueryInterface(const winapi::IID& iid, void** object) override {
    if (!object) return winapi::E_FAIL;
    *object = nullptr;
    // The two interfaces are separate base classes at different addresses within the object. The
    // casts store the address of the requested base; a plain `this` in a void pointer would lead
    // callers to the wrong function table.
    if (iid == winapi::IID_IShellLinkA)
      *object = static_cast<winapi::IShellLinkA*>(this);
    else if (iid == winapi::IID_IPersistFile)
      *object = static_cast<winapi::IPersistFile*>(this);
    else
      return winapi::E_NOINTERFACE;
    AddRef();
    return winapi::S_OK;
  }
  winapi::ULONG AddRef() override {
    ++ShellState().liveLinkObjects;
    return ++references_;
  }
  winapi::ULONG Release() override {
    --ShellState().liveLinkObjects;
    // The count is copied before the delete, because references_ is gone with the object by the
    // time of the return.
    winapi::ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  winapi::HRESULT GetPath(winapi::LPSTR file, int size, winapi::WIN32_FIND_DATAA*,
                          winapi::DWORD) override {
    if (!file || size <= 0) return winapi::E_FAIL;
    const std::string& path = Record().path;
    const std::size_t copied = std::min(path.size(), static_cast<std::size_t>(size - 1));
    path.copy(file, copied);
    file[copied] = '\0';
    return path.empty() ? winapi::S_FALSE : winapi::S_OK;
  }
  winapi::HRESULT SetPath(winapi::LPCSTR file) override {
    // A null argument clears the field, since a std::string must not be assigned from a null
    // pointer.
    Record().path = file ? file : "";
    return winapi::S_OK;
  }
  winapi::HRESULT SetWorkingDirectory(winapi::LPCSTR dir) override {
    Record().workingDirectory = dir ? dir : "";
    return winapi::S_OK;
  }
  winapi::HRESULT SetShowCmd(int showCmd) override {
    Record().showCmd = showCmd;
    return winapi::S_OK;
  }
  winapi::HRESULT Load(winapi::LPCOLESTR fileName, winapi::DWORD) override;
  winapi::HRESULT Save(winapi::LPCOLESTR fileName, winapi::BOOL) override;

 private:
  // Private, so that the object can end only through Release and cannot be put on the stack. Its
  // record stays in the shell for tests to read afterwards.
  ~LinkObject() = default;
  // Looks the record up afresh on each use: links is a vector, and creating another link object
  // may move its elements, so a stored reference could dangle.
  sim::LinkRecord& Record() { return ShellState().links[record_]; }

  std::size_t record_;
  winapi::ULONG references_ = 1;
};

// The whole of a small file on the simulated drives; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  using namespace winapi;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char block[512];
  DWORD read = 0;
  BOOL ok = TRUE;
  // At the end of a file ReadFile succeeds with zero bytes, which ends the loop with ok still
  // TRUE; a real failure leaves ok FALSE and the text is discarded below. The size test stops the
  // reading of a huge file early.
  while ((ok = ReadFile(file, block, sizeof block, &read, nullptr)) && read > 0 &&
         text.size() < kLargestLinkFile) {
    text.append(block, read);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return text;
}

// The value of `key=` in the link file's text, up to the line's end; nothing without it.
std::optional<std::string> LinkField(const std::string& text, const std::string& key) {
  // The leading line break ties the key to the start of a line, so the same words inside a value
  // do not match.
  const std::string start = "\r\n" + key + "=";
  std::string::size_type at = text.find(start);
  if (at == std::string::npos) return std::nullopt;
  at += start.size();
  // On a last line without a line break, find gives npos; the count is then far too large and
  // substr cuts it to the end of the text.
  return text.substr(at, text.find("\r\n", at) - at);
}

// Reads a file that Save wrote; E_FAIL for anything else, the record unchanged.
winapi::HRESULT LinkObject::Load(winapi::LPCOLESTR fileName, winapi::DWORD) {
  std::optional<std::string> text = ReadSmallFile(AnsiString(fileName));
  if (!text || text->compare(0, 10, "[Shortcut]") != 0) return winapi::E_FAIL;
  std::optional<std::string> target = LinkField(*text, "Target");
  std::optional<std::string> directory = LinkField(*text, "WorkingDirectory");
  std::optional<std::string> showCmd = LinkField(*text, "ShowCmd");
  // The three fields must be present before the first one is stored, which is what keeps the
  // record unchanged on failure.
  if (!target || !directory || !showCmd) return winapi::E_FAIL;
  Record().path = *target;
  Record().workingDirectory = *directory;
  // Text that does not start with a number gives 0 here rather than a failure.
  Record().showCmd = std::atoi(showCmd->c_str());
  return winapi::S_OK;
}

winapi::HRESULT LinkObject::Save(winapi::LPCOLESTR fileName, winapi::BOOL) {
  using namespace winapi;
  std::string path = AnsiString(fileName);
  // Noted before the outcome is known, so savedTo also lists attempts that failed.
  Record().savedTo.push_back(path);
  if (FAILED(ShellState().saveResult)) return ShellState().saveResult;
  std::string text = "[Shortcut]\r\nTarget=" + Record().path +
                     "\r\nWorkingDirectory=" + Record().workingDirectory +
                     "\r\nShowCmd=" + std::to_string(Record().showCmd) + "\r\n";
  // CREATE_ALWAYS replaces a shortcut of the same name, so saving twice leaves just the newer
  // text.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD written = 0;
  BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure even when WriteFile itself reports success.
  return wrote && written == text.size() ? S_OK : E_FAIL;
}

// One character (a unit, or a surrogate pair) in the code page, or nothing when the code page
// lacks it. The simulated Windows knows no best-fit letters: what a code page lacks is lacking.
std::optional<std::string> CharacterIn(std::u16string_view character, CodePage used) {
  if (used == kWesternCodePage) {
    const char ansi = character.size() == 1 ? AnsiOf(character[0]) : '?';
    if (WideOf(static_cast<unsigned char>(ansi)) != character[0]) return std::nullopt;
    return std::string(1, ansi);
  }
  try {
    return Utf16ToCodePage(character, used);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The wide text in the code page, each character that it lacks as `lacking`; *usedLacking
// tells whether one was.
std::string NarrowText(std::u16string_view wide, CodePage used, const std::string& lacking,
                       bool* usedLacking) {
  std::string text;
  for (std::size_t at = 0; at < wide.size();) {
    const std::size_t length =
        IsHighSurrogate(wide[at]) && at + 1 < wide.size() ? std::size_t{2} : std::size_t{1};
    const std::optional<std::string> character = CharacterIn(wide.substr(at, length), used);
    if (!character) *usedLacking = true;
    text += character ? *character : lacking;
    at += length;
  }
  return text;
}

}  // namespace

namespace winapi {

// The count before the increment decides: the first call gives S_OK, later ones S_FALSE.
// CoUninitialize does not lower it, so tests see the total number of calls.
HRESULT CoInitialize(LPVOID) { return ShellState().coInitializeCalls++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {}

HRESULT CoCreateInstance(const CLSID& classId, IUnknown*, DWORD, const IID& iid, LPVOID* object) {
  if (!object) return E_FAIL;
  *object = nullptr;
  sim::Shell& shell = ShellState();
  if (!(classId == CLSID_ShellLink)) return REGDB_E_CLASSNOTREG;
  // The failure set by a test comes after the class check and before the interface check; none of
  // these early returns adds a record to links.
  if (FAILED(shell.createResult)) return shell.createResult;
  if (!(iid == IID_IShellLinkA)) return E_NOINTERFACE;
  // The record must exist before its object, which keeps the index of this last element. The
  // caller receives the object's first reference and has to release it.
  shell.links.emplace_back();
  *object = static_cast<IShellLinkA*>(new LinkObject(shell.links.size() - 1));
  return S_OK;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCmd) {
  sim::Shell& shell = ShellState();
  // Nothing is started. Null strings are stored as empty ones, so a record does not tell the two
  // apart.
  shell.executed.push_back({owner, verb ? verb : "", file ? file : "", parameters ? parameters : "",
                            directory ? directory : "", showCmd});
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(shell.executeResult));
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, WCHAR* wide, int wideSize) {
  if (!text || wideSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t count = length < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  DWORD error = ERROR_SUCCESS;
  const std::optional<std::u16string> converted =
      WideText(std::string(text, count), codePage, &error);
  if (!converted) {
    SetLastError(error);
    return 0;
  }
  if (wideSize == 0) return static_cast<int>(converted->size());
  if (!wide || converted->size() > static_cast<std::size_t>(wideSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(converted->begin(), converted->end(), wide);
  return static_cast<int>(converted->size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* wide, int wideLength, LPSTR text,
                        int size, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  if (!wide || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t count = 0;
  if (wideLength >= 0) {
    count = static_cast<std::size_t>(wideLength);
  } else {
    while (wide[count]) ++count;
    ++count;
  }
  const CodePage used = codePage == CP_ACP ? sim::SystemCodePage() : codePage;
  bool usedLacking = false;
  const std::string converted = NarrowText(std::u16string_view(wide, count), used,
                                           defaultChar ? defaultChar : "?", &usedLacking);
  if (usedDefaultChar) *usedDefaultChar = usedLacking ? TRUE : FALSE;
  if (size == 0) return static_cast<int>(converted.size());
  if (!text || converted.size() > static_cast<std::size_t>(size)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(converted.begin(), converted.end(), text);
  return static_cast<int>(converted.size());
}

}  // namespace winapi
