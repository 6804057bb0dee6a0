/*
 * Finds the uninstall list at the end of a program file and decodes it, working backwards: the
 * file's head tells where the list ends, the footer at that end tells the list's length, and the
 * length tells where to start reading. Each step that fails returns its own sentence, and later
 * steps rely on the sizes checked before them.
 */
#include "uninstaller/own_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/certificate_table.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "uninstaller/system_text.h"

using namespace winapi;

namespace {

std::string Unreadable() { return "cannot be read (" + SystemText(GetLastError()) + ")."; }

// Reads count bytes at position into bytes; false when that fails or falls short.
bool ReadAt(HANDLE file, DWORD position, std::vector<std::uint8_t>& bytes, DWORD count) {
  bytes.resize(count);
  DWORD read = 0;
  if (SetFilePointer(file, static_cast<LONG>(position), nullptr, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER) {
    return false;
  }
  if (!ReadFile(file, bytes.data(), count, &read, nullptr)) return false;
  // A read that falls short still succeeds and sets no error, so one is set here for Unreadable to
  // put into words.
  if (read != count) SetLastError(ERROR_HANDLE_EOF);
  return read == count;
}

}  // namespace

std::string ReadOwnList(const std::string& path, uninstall::UninstallList& list) {
  handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Unreadable();
  const DWORD fileSize = GetFileSize(file.Get(), nullptr);
  if (fileSize == INVALID_FILE_SIZE) return Unreadable();
  // A copy signed after its list was appended ends in the signature's certificate table, and
  // the list stands right in front of it.
  std::vector<std::uint8_t> head;
  const DWORD headSize = std::min<DWORD>(fileSize, trailer::kHeaderProbeSize);
  if (!ReadAt(file.Get(), 0, head, headSize)) return Unreadable();
  const DWORD size = static_cast<DWORD>(trailer::TrailerEnd(head.data(), head.size(), fileSize));
  const std::string missing = "is missing: this copy of " +
                              std::string(uninstall::kUninstallerName) +
                              " was not packed with its product (setup-pack pack --uninstaller).";
  // DWORD is unsigned: in a file smaller than the footer, the subtraction below would wrap round
  // to a huge position.
  if (size < uninstall::kFooterSize) return missing;
  std::vector<std::uint8_t> bytes;
  if (!ReadAt(file.Get(), size - uninstall::kFooterSize, bytes, uninstall::kFooterSize)) {
    return Unreadable();
  }
  const std::optional<std::uint32_t> length = uninstall::UninstallListLength(bytes.data());
  if (!length) return missing;
  // The length comes from the file itself, so it is checked before it is used: with size 5000 and
  // length 6000 the position below would wrap round, and the upper limit bounds the buffer.
  if (*length > size || *length > uninstall::kMaxListSize) {
    return "is damaged: its length " + std::to_string(*length) + " does not fit the file.";
  }
  // Counted back from the end of the list: size 5000 and length 1200 read from position 3800.
  if (!ReadAt(file.Get(), size - *length, bytes, *length)) return Unreadable();
  const std::string problem = uninstall::DecodeUninstallList(bytes.data(), bytes.size(), list);
  return problem.empty() ? "" : "is damaged: " + problem + ".";
}
