// Whole-file streams for setup-pack's commands: an input read in blocks and an output that
// is kept only when the command commits it, so that a failed command leaves no half-written
// file behind. The output is written to a temporary beside it and renamed into place (it
// replaces a file of that name, never writes through a link); a device or a pipe is written
// directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/pending_outputs.h"

namespace cli {

// The whole of the file at path; what names the file's part in the
// message ("the logo", "the project file"). Throws ToolError "cannot read WHAT PATH: reason"
// when it cannot be opened or read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const std::string& what);
// The same, as text.
std::string ReadWholeText(const std::string& path, const std::string& what);

class InputFile {
 public:
  // Throws ToolError "cannot read PATH: reason" when the file cannot be opened, or "cannot
  // read WHAT PATH: reason" when what names the file's part.
  explicit InputFile(const std::string& path, const std::string& what = "");
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to size bytes; 0 at the end. Throws ToolError when the read fails.
  std::size_t Read(std::uint8_t* data, std::size_t size);

 private:
  std::string named_;  // the path, after what the file is when that was given
  std::FILE* file_;
};

class OutputFile {
 public:
  // Starts the file. Throws ToolError when it cannot, when path is a folder or a link (but
  // for one to a device or a pipe), or when path names the same file as keep_apart (the
  // command's input), which would be destroyed.
  OutputFile(const std::string& path, const std::string& keepApart);
  // Without Commit the temporary is removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws ToolError "cannot write PATH: reason" when the write fails.
  void Write(const std::uint8_t* data, std::size_t size);
  // Puts the file in place. Throws ToolError when the last writes fail.
  void Commit();

 private:
  [[noreturn]] void Fail() const;

  std::string path_;
  std::optional<PendingOutputs> file_;  // a file's temporary, renamed into place by Commit
  std::FILE* device_ = nullptr;         // or the device or pipe written directly
};

}  // namespace cli
