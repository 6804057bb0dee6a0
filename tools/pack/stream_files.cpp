#include "tools/pack/stream_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/pack/cli.h"

namespace cli {
namespace {

std::string Reason() { return std::strerror(errno); }

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // With an error code, equivalent returns false instead of throwing when the output does not
  // exist yet.
  return std::filesystem::equivalent(a, b, error);
}

std::string Named(const std::string& path, const char* what) {
  return *what ? std::string(what) + " " + path : path;
}

}  // namespace

std::string SizeWords(std::uint64_t bytes) {
  const struct {
    std::uint64_t unit;
    const char* name;
  } kUnits[] = {{kGiB, " GB"}, {kMiB, " MB"}, {kKiB, " KB"}};
  for (const auto& unit : kUnits) {
    if (bytes >= unit.unit && bytes % unit.unit == 0) {
      return std::to_string(bytes / unit.unit) + unit.name;
    }
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::uint64_t MeasureInput(const std::string& path, const InputKind& kind) {
  const std::string named = Named(path, kind.what);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    throw ToolError("cannot read " + named + ": " + error.message());
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw ToolError(named + " is not a regular file: " + kind.accepted);
  }
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) throw ToolError("cannot read " + named + ": " + error.message());
  if (size > kind.limit) {
    throw ToolError(named + " is " + SizeWords(size) + ", more than the " + SizeWords(kind.limit) +
                    " " + kind.oneOf + " may have");
  }
  return size;
}

InputFile::InputFile(const std::string& path)
    : named_(path), file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) throw ToolError("cannot read " + named_ + ": " + Reason());
}

InputFile::InputFile(const std::string& path, const InputKind& kind)
    : named_(Named(path, kind.what)), measured_(MeasureInput(path, kind)) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw ToolError("cannot read " + named_ + ": " + Reason());
}

InputFile::~InputFile() { std::fclose(file_); }

std::size_t InputFile::Read(std::uint8_t* data, std::size_t size) {
  std::size_t want = size;
  if (measured_) want = static_cast<std::size_t>(std::min<std::uint64_t>(size, *measured_ - read_));
  const std::size_t got = want == 0 ? 0 : std::fread(data, 1, want, file_);
  if (got < want && std::ferror(file_)) throw ToolError("cannot read " + named_ + ": " + Reason());
  read_ += got;
  if (!measured_) return got;
  if (got < want) Changed("but ended after " + std::to_string(read_));
  // At the measured end, one byte more tells a file that grew from one that did not.
  if (read_ == *measured_ && !probed_) {
    probed_ = true;
    if (std::fgetc(file_) != EOF) Changed("but more followed");
  }
  return got;
}

void InputFile::ExpectSize(std::uint64_t size) const {
  if (Size() != size) {
    throw ToolError(named_ + " changed while it was read: it measured " + std::to_string(size) +
                    " bytes, then " + std::to_string(Size()) +
                    ": give it when it no longer changes");
  }
}

void InputFile::Changed(const std::string& how) const {
  throw ToolError(named_ + " changed while it was read: it measured " + std::to_string(*measured_) +
                  " bytes, " + how + ": give it when it no longer changes");
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const InputKind& kind) {
  InputFile in(path, kind);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
  std::uint8_t none = 0;  // where an empty file is read into
  std::size_t filled = 0;
  do {
    filled += in.Read(bytes.empty() ? &none : bytes.data() + filled, bytes.size() - filled);
  } while (filled < bytes.size());
  return bytes;
}

std::string ReadWholeText(const std::string& path, const InputKind& kind) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kind);
  return std::string(bytes.begin(), bytes.end());
}

OutputFile::OutputFile(const std::string& path, const std::string& keepApart) : path_(path) {
  if (SameFile(path, keepApart)) {
    throw ToolError(path + " is the input file as well; name another output file");
  }
  std::error_code ignored;
  // status follows links, so a link to a device counts as the device.
  const std::filesystem::file_status target = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target) &&
      !std::filesystem::is_directory(target)) {
    device_ = std::fopen(path.c_str(), "wb");
    if (!device_) Fail();
    return;
  }
  file_.emplace(true);
  file_->Reserve({path});
}

OutputFile::~OutputFile() {
  if (device_) std::fclose(device_);
}

void OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (!device_) {
    file_->File(0).Write(data, size);
  } else if (std::fwrite(data, 1, size, device_) != size) {
    Fail();
  }
}

void OutputFile::Commit() {
  if (!device_) {
    file_->Commit();
    return;
  }
  const bool flushed = std::fflush(device_) == 0 && !std::ferror(device_);
  const bool closed = std::fclose(device_) == 0;
  // Cleared before Fail can throw, so that the destructor does not close the stream a second time.
  device_ = nullptr;
  if (!flushed || !closed) Fail();
}

void OutputFile::Fail() const { throw ToolError("cannot write " + path_ + ": " + Reason()); }

}  // namespace cli
