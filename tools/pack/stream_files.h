// Whole-file streams for setup-pack's commands: an input read in blocks and an output that
// is kept only when the command commits it, so that a failed command leaves no half-written
// file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

class InputFile {
 public:
  // Throws ToolError "cannot read PATH: reason" when the file cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to size bytes; 0 at the end. Throws ToolError when the read fails.
  std::size_t Read(std::uint8_t* data, std::size_t size);

 private:
  std::string path_;
  std::FILE* file_;
};

class OutputFile {
 public:
  // Creates or empties the file. Throws ToolError when it cannot, or when path names the same
  // file as keep_apart (the command's input), which would be destroyed.
  OutputFile(const std::string& path, const std::string& keep_apart);
  // Without Commit the file is closed and removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws ToolError "cannot write PATH: reason" when the write fails.
  void Write(const std::uint8_t* data, std::size_t size);
  // Closes the file and keeps it. Throws ToolError when the last writes fail.
  void Commit();

 private:
  [[noreturn]] void Fail() const;

  std::string path_;
  std::FILE* file_;
};

}  // namespace cli
