#include "pages/unpack_page.h"

#include <cstring>
#include <string>

#include "base/paths.h"
#include "core/file_layer.h"
#include "core/setup_state.h"
#include "pages/join_page.h"
#include "pages/progress_meter.h"
#include "payload/lzh_decode.h"
#include "payload/split_container.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

// The decoder's bit reader holds up to 16 bits, so near the end of a sound stream it asks for
// at most two bytes that the archive does not have.
constexpr int kLookAheadPastEnd = 2;

// The state of the page and its two callbacks.
handles::FileHandle ArchiveHandle;
handles::FileHandle ContainerHandle;
WORD InputPos = 1;            // next unread byte of InputBuffer, from 1
std::int32_t InputAvail = 0;  // valid bytes of InputBuffer
WORD OutputFill = 1;          // next free byte of OutputBuffer, from 1
std::int32_t OutputWritten = 0;
int ReadsPastEnd = 0;

// When UnpackReadProc pumps the messages: after every byte with an interval of 0, otherwise
// after the first byte and then once the interval has passed since the last pump. The clock
// is not read at all with 0.
class PumpSchedule {
 public:
  void Start(std::int32_t intervalMs) {
    interval_ = static_cast<DWORD>(intervalMs > 0 ? intervalMs : 0);
    pumped_ = false;
  }
  bool Due() {
    if (interval_ == 0) return true;
    const DWORD now = GetTickCount();
    // Unsigned subtraction, so that the clock's wrap after 49.7 days changes nothing.
    if (pumped_ && now - lastPump_ < interval_) return false;
    pumped_ = true;
    lastPump_ = now;
    return true;
  }

 private:
  DWORD interval_ = 0;
  DWORD lastPump_ = 0;
  bool pumped_ = false;
};
PumpSchedule Pumps;

// Closes both files however the work ends.
struct CloseFilesAtEnd {
  CloseFilesAtEnd() = default;
  CloseFilesAtEnd(const CloseFilesAtEnd&) = delete;
  CloseFilesAtEnd& operator=(const CloseFilesAtEnd&) = delete;
  ~CloseFilesAtEnd() {
    ArchiveHandle.Close();
    ContainerHandle.Close();
  }
};

// Ready for a decoding: the input empty, the output buffer empty, nothing written yet.
void ResetUnpackBuffers() {
  InputPos = 1;
  InputAvail = 0;
  OutputFill = 1;
  OutputWritten = 0;
  ReadsPastEnd = 0;
  Pumps.Start(InstallProfile.PumpInterval);
}

// Reads the next block of the archive; false at its end. Raises on a failed read and on a
// request beyond the decoder's look-ahead past the end.
bool FillInput(const void* caller) {
  DWORD read = 0;
  if (!ReadFile(ArchiveHandle.Get(), SetupState.InputBuffer.get(), kBlockSize, &read, nullptr))
    RaiseIoError(static_cast<int>(GetLastError()), caller);
  InputAvail = static_cast<std::int32_t>(read);
  if (read == 0) {
    if (++ReadsPastEnd > kLookAheadPastEnd) RaiseIoError(kReadBeyondEnd, caller);
    return false;
  }
  InputPos = 1;
  return true;
}

// Writes the waiting bytes of OutputBuffer to the container; every one must be taken.
DWORD WriteWaiting(const void* caller) {
  const DWORD waiting = OutputFill - 1u;
  DWORD written = 0;
  if (!WriteFile(ContainerHandle.Get(), SetupState.OutputBuffer.get(), waiting, &written, nullptr))
    RaiseIoError(static_cast<int>(GetLastError()), caller);
  if (written != waiting) RaiseIoError(kDiskFull, caller);
  return written;
}

// UnpackWriteProc's other cases: nothing taken once KeepGoing is clear, the final flush, and
// a block written out (and the meter moved) before the bytes that do not fit.
[[gnu::noinline]] void StoreAfterFlush(BYTE* buffer, WORD count, WORD& actual, const void* caller) {
  if (SetupState.KeepGoing == 0) {
    actual = 0;
    return;
  }
  if (count == 0) {
    WriteWaiting(caller);
    return;
  }
  if (OutputFill > kBlockSize || OutputFill + count > kBlockSize + 1) {
    OutputWritten += static_cast<std::int32_t>(WriteWaiting(caller));
    OutputFill = 1;
    MeterUpdate(OutputWritten, SetupState.UnpackedSize, false);
  }
  std::memcpy(SetupState.OutputBuffer.get() + (OutputFill - 1), buffer, count);
  OutputFill = static_cast<WORD>(OutputFill + count);
  actual = count;
}

HANDLE CreateContainer(const std::string& path) {
  const HANDLE created = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE) return created;
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

[[gnu::noinline]] HANDLE OpenArchive(const std::string& path) {
  const void* caller = SETUP_CALLER_ADDRESS();
  const HANDLE archive = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (archive == INVALID_HANDLE_VALUE) RaiseIoError(static_cast<int>(GetLastError()), caller);
  return archive;
}

// Decodes the archive into the open container, flushes, deletes the archive and splits.
void DecodeAndSplit() {
  ResetUnpackBuffers();
  const std::string archivePath =
      JoinPath(SetupState.InstallDir, InstallProfile.JoinedArchiveName, GetACP());
  ArchiveHandle.Reset(OpenArchive(archivePath));
  LzhDecode(SetupState.UnpackedSize, SetupState.UnpackReadProc, SetupState.UnpackWriteProc);
  if (SetupState.KeepGoing != 0) {
    WORD placeholder = 0;
    SetupState.UnpackWriteProc(nullptr, 0, placeholder);
  }
  ArchiveHandle.Close();
  DeleteFileA(archivePath.c_str());
  ContainerHandle.Close();
  if (SetupState.KeepGoing != 0) SplitContainer();
}

void Unpack(HWND page) {
  const FileOpenModeScope restoreMode(SetupState.FileOpenMode);
  {
    const CloseFilesAtEnd closeFiles;
    ContainerHandle.Reset(
        CreateContainer(JoinPath(SetupState.InstallDir, InstallProfile.MainExeName, GetACP())));
    SetupState.ContainerCreated = ContainerHandle.IsOpen();
    if (ContainerHandle.IsOpen()) {
      DecodeAndSplit();
    } else {
      SetupState.KeepGoing = 0;
    }
  }
  MeterTearDown(page);
  EndDialog(page, SetupState.KeepGoing);
}

}  // namespace

INT_PTR WINAPI_CALLBACK UnpackDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return WorkingPageMessage(page, message, wParam, Unpack);
}

[[gnu::noinline]] void UnpackReadProc(BYTE* buffer, WORD, WORD& actual) {
  actual = 0;
  if (SetupState.KeepGoing == 0) return;
  if (InputPos > InputAvail && !FillInput(SETUP_CALLER_ADDRESS())) return;
  *buffer = SetupState.InputBuffer[InputPos - 1];
  ++InputPos;
  actual = 1;
  if (Pumps.Due()) PumpMessages();
}

[[gnu::noinline]] void UnpackWriteProc(BYTE* buffer, WORD count, WORD& actual) {
  // The decoder's call, once per byte: one byte into a block that has room for it. It stays
  // free of the rest, so that it needs no frame.
  if (count == 1 && OutputFill <= kBlockSize && SetupState.KeepGoing != 0) {
    SetupState.OutputBuffer[OutputFill - 1] = *buffer;
    ++OutputFill;
    actual = 1;
    return;
  }
  StoreAfterFlush(buffer, count, actual, SETUP_CALLER_ADDRESS());
}
