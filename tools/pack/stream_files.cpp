#include "tools/pack/stream_files.h"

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
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

InputFile::InputFile(const std::string& path, const std::string& what)
    : named_(what.empty() ? path : what + " " + path), file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) throw ToolError("cannot read " + named_ + ": " + Reason());
}

InputFile::~InputFile() { std::fclose(file_); }

std::size_t InputFile::Read(std::uint8_t* data, std::size_t size) {
  const std::size_t got = std::fread(data, 1, size, file_);
  if (got < size && std::ferror(file_)) throw ToolError("cannot read " + named_ + ": " + Reason());
  return got;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const std::string& what) {
  std::vector<std::uint8_t> bytes;
  InputFile in(path, what);
  std::uint8_t block[64 * 1024];
  while (const std::size_t got = in.Read(block, sizeof block)) {
    bytes.insert(bytes.end(), block, block + got);
  }
  return bytes;
}

std::string ReadWholeText(const std::string& path, const std::string& what) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, what);
  return std::string(bytes.begin(), bytes.end());
}

OutputFile::OutputFile(const std::string& path, const std::string& keepApart) : path_(path) {
  if (SameFile(path, keepApart)) {
    throw ToolError(path + " is the input file as well; name another output file");
  }
  std::error_code ignored;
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
  device_ = nullptr;
  if (!flushed || !closed) Fail();
}

void OutputFile::Fail() const { throw ToolError("cannot write " + path_ + ": " + Reason()); }

}  // namespace cli
