/*
 * Creates output files exclusively and writes them through a buffer, with small per-platform
 * functions of equal signatures below the class. Bytes gather in the buffer and are flushed before
 * a read, seek, cut or close, so that the descriptor's position matches what the caller has
 * written. A descriptor of -1 marks a file that is closed or moved from. System failures become a
 * PackError built from errno, so nothing may disturb errno between the failing call and Fail.
 * Putting a file in its final place is a separate step, RenameNoReplace, for the owner to take
 * after Close.
 */
#include "tools/pack/new_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "tools/pack/packed_setup.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 16;

#if defined(_WIN32)
// The Windows C runtime creates a file that must not exist with _O_EXCL; a name that exists,
// a link's included, is refused.
int CreateExclusive(const fs::path& path) {
  // Without _O_BINARY the runtime would write each 0x0A byte as two bytes and damage the output.
  return _wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  // _write takes an unsigned count and returns an int, so one call is held to 1 GiB; WriteAll
  // loops over the rest.
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
long long ReadSome(int fd, std::uint8_t* data, std::size_t size) {
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool SeekTo(int fd, std::uint64_t offset) {
  return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) >= 0;
}
bool CutTo(int fd, std::uint64_t size) { return _chsize_s(fd, static_cast<long long>(size)) == 0; }
int CloseDescriptor(int fd) { return _close(fd); }
#else
int CreateExclusive(const fs::path& path) {
  // O_EXCL makes an existing name fail, a link included; 0666 is narrowed by the user's umask.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  return ::write(fd, data, size);
}
long long ReadSome(int fd, std::uint8_t* data, std::size_t size) { return ::read(fd, data, size); }
bool SeekTo(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}
bool CutTo(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }
int CloseDescriptor(int fd) { return ::close(fd); }
#endif

std::string RandomPart() {
  std::random_device device;
  char text[17];
  // Two 32-bit values padded to eight digits each give exactly 16 characters, plus the terminator.
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(device()),
                static_cast<unsigned>(device()));
  return text;
}

}  // namespace

NewFile NewFile::Beside(const fs::path& final) {
  for (int attempt = 0;; ++attempt) {
    fs::path path = SpareNameBeside(final, ".part");
    int descriptor = CreateExclusive(path);
    if (descriptor >= 0) return NewFile(descriptor, path, final);
    // Only a name already taken is worth another try, at most 16 in all; a missing folder or a
    // refused permission would fail the same way again.
    if (errno != EEXIST || attempt + 1 == kNameAttempts) {
      throw PackError("cannot write " + final.string() +
                      ": cannot create a file beside it: " + SystemReason(errno));
    }
  }
}

NewFile::NewFile(int descriptor, fs::path path, fs::path final)
    : descriptor_(descriptor), path_(std::move(path)), final_(std::move(final)) {}

NewFile::NewFile(NewFile&& other) noexcept
    : descriptor_(other.descriptor_),
      path_(std::move(other.path_)),
      final_(std::move(other.final_)),
      buffer_(std::move(other.buffer_)) {
  // Keeps the moved-from object's destructor from closing the descriptor that now belongs to this
  // one.
  other.descriptor_ = -1;
}

// Nothing is flushed here, since a destructor could not report the failure: bytes still buffered
// are lost unless Close was called.
NewFile::~NewFile() {
  if (descriptor_ >= 0) CloseDescriptor(descriptor_);
}

void NewFile::Write(const std::uint8_t* data, std::size_t size) {
  if (buffer_.capacity() == 0) buffer_.reserve(kBufferSize);
  // Flushing first keeps the bytes in order. With 60,000 buffered and 10,000 arriving, the sum
  // passes 65,536, so the old bytes go out and the new ones are buffered; a block of 65,536 or
  // more skips the buffer.
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) {
    WriteAll(data, size);
  } else {
    buffer_.insert(buffer_.end(), data, data + size);
  }
}

std::size_t NewFile::Read(std::uint8_t* data, std::size_t size) {
  Flush();
  std::size_t total = 0;
  // The system may return fewer bytes than asked for before the end, so only a 0 ends the loop
  // early; a call interrupted by a signal is repeated.
  while (total < size) {
    long long got = ReadSome(descriptor_, data + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read");
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

void NewFile::Seek(std::uint64_t offset) {
  Flush();
  if (!SeekTo(descriptor_, offset)) Fail("write");
}

void NewFile::Truncate(std::uint64_t size) {
  Flush();
  if (!CutTo(descriptor_, size)) Fail("write");
}

void NewFile::Close() {
  if (descriptor_ < 0) return;
  Flush();
  // Assigning an empty vector gives the memory back, which clear() would keep.
  buffer_ = std::vector<std::uint8_t>();
  int descriptor = descriptor_;
  // Marked closed before the attempt, so that when closing fails and Fail throws, the destructor
  // does not close the same number again.
  descriptor_ = -1;
  if (CloseDescriptor(descriptor) != 0) Fail("write");
}

void NewFile::Discard() noexcept {
  if (descriptor_ >= 0) CloseDescriptor(descriptor_);
  descriptor_ = -1;
  buffer_.clear();
  std::error_code ignored;
  // The error_code form does not throw for a file that cannot be removed, as noexcept requires.
  fs::remove(path_, ignored);
}

void NewFile::Flush() {
  WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void NewFile::WriteAll(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    long long written = WriteSome(descriptor_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of 0 bytes sets no errno, so a reason is supplied for the message; looping on
      // would never end.
      if (written == 0) errno = ENOSPC;
      Fail("write");
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void NewFile::Fail(const char* doing) const {
  throw PackError(std::string("cannot ") + doing + " " + final_.string() + ": " +
                  SystemReason(errno));
}

fs::path SpareNameBeside(const fs::path& final, const char* suffix) {
  // Staying in final's folder lets the later rename work within one file system. For
  // "out/setup.exe" the name is "out/.setup.exe.", 16 hex digits and the suffix.
  return final.parent_path() / ("." + final.filename().string() + "." + RandomPart() + suffix);
}

bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(_WIN32)
  // The Windows C runtime's rename never replaces a file.
  if (_wrename(from.c_str(), to.c_str()) == 0) return true;
  std::error_code ignored;
  // Gives callers the same EEXIST on each platform; symlink_status also counts a link that leads
  // nowhere.
  if (fs::exists(fs::symlink_status(to, ignored))) errno = EEXIST;
  return false;
#else
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // These two codes mean that the kernel or file system lacks the flag, so the fallback below is
  // tried; any other code is the real answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system that cannot rename without replacing: look first.
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool IsSymbolicLink(const fs::path& path) {
  std::error_code ignored;
  // A path that cannot be examined counts as no link.
  return fs::is_symlink(fs::symlink_status(path, ignored));
}

std::string SystemReason(int errnoValue) { return std::strerror(errnoValue); }
