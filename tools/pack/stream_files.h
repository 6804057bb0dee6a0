// Whole-file streams for setup-pack's commands: an input read in blocks and an output that
// is kept only when the command commits it, so that a failed command leaves no half-written
// file behind. The output is written to a temporary beside it and renamed into place (it
// replaces a file of that name, never writes through a link); a device or a pipe is written
// directly.
//
// Every host file that setup-pack reads as a part of a product (the setup program, the
// profile, the logo, the icon, the uninstaller, the project file, the product's files, the
// volumes) goes through InputFile with its InputKind: a regular file (after links are
// followed; never a device, a pipe or a folder), of at most the kind's limit, measured when
// it is opened and read to exactly that size. A file that grows or shrinks while it is read
// is refused with its name, so that a changing file never becomes a broken stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/pending_outputs.h"

namespace cli {

// A kind of input, for the reader's limit and its messages.
struct InputKind {
  const char* what;      // names the file's part: "the logo" ("the logo PATH is ...")
  const char* oneOf;     // one of its kind, for the limit: "a logo" ("... a logo may have")
  const char* accepted;  // what to give instead: "give a .bmp file"
  std::uint64_t limit;   // the most bytes a file of this kind may have
};

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// The limits: each some ten times (or more) what the kind holds in practice, far below what
// would exhaust memory. The logo is 204 x 66 pixels (40 KB at 24 bits); an icon with every
// size up to 256 x 256 stays well below 1 MB; the setup program is some 700 KB and the
// uninstaller some 300 KB; a project or profile file is a few KB of text. A product's file
// and a volume are streamed, bounded by what the container and the integrity block can hold.
constexpr InputKind kLogoInput = {"the logo", "a logo", "give a .bmp file", 1 * kMiB};
constexpr InputKind kIconInput = {"the icon", "an icon", "give a .ico file", 1 * kMiB};
constexpr InputKind kUninstallerInput = {"the uninstaller", "an uninstaller",
                                         "give the UnInstal.Exe that the build made", 8 * kMiB};
constexpr InputKind kProjectInput = {"the project file", "a project file",
                                     "give a project file (setup-pack new writes one)", 1 * kMiB};
constexpr InputKind kProfileInput = {"the profile", "a profile", "give a profile file (.ini)",
                                     1 * kMiB};
constexpr InputKind kSetupInput = {"the setup program", "a setup program",
                                   "give the setup.exe that the build made", 32 * kMiB};
constexpr InputKind kPackedSetupInput = {"the setup program", "a setup program",
                                         "give a setup.exe that setup-pack packed", 32 * kMiB};
constexpr InputKind kProductFileInput = {"the product's file", "a product's file",
                                         "give the path of a file", 2 * kGiB - 1};
constexpr InputKind kVolumeInput = {"volume", "a volume",
                                    "give the volumes that setup-pack made, beside the setup "
                                    "program",
                                    4 * kGiB - 1};

// A size in words: "3 GB", "1 MB", "40 KB" for whole multiples of 1024, else "N bytes".
std::string SizeWords(std::uint64_t bytes);

// The size of the file at path, checked as InputFile checks it (without opening it). Throws
// ToolError "cannot read WHAT PATH: reason" when it does not exist or cannot be measured,
// "WHAT PATH is not a regular file: ACCEPTED" for a folder, a device, a pipe or a socket, and
// "WHAT PATH is SIZE, more than the LIMIT ONE-OF may have" beyond the limit.
std::uint64_t MeasureInput(const std::string& path, const InputKind& kind);

// The whole of the file at path, read as InputFile reads it. Throws ToolError as InputFile.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const InputKind& kind);
// The same, as text.
std::string ReadWholeText(const std::string& path, const InputKind& kind);

class InputFile {
 public:
  // A stream, read to its end: any file, a device or a pipe too (the raw LZH commands take
  // them). Throws ToolError "cannot read PATH: reason" when it cannot be opened.
  explicit InputFile(const std::string& path);
  // A part of a product: measured, then opened. Throws ToolError as MeasureInput does, and
  // "cannot read WHAT PATH: reason" when it cannot be opened.
  InputFile(const std::string& path, const InputKind& kind);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to size bytes; 0 at the end (of a part of a product: its measured size). Throws
  // ToolError when the read fails, and for a part of a product that turns out shorter or
  // longer than measured: "WHAT PATH changed while it was read: ...".
  std::size_t Read(std::uint8_t* data, std::size_t size);

  // The size measured when it was opened (0 for a stream).
  std::uint64_t Size() const { return measured_.value_or(0); }

  // Throws ToolError "WHAT PATH changed while it was read: ..." unless the file measured
  // size bytes when it was opened: the size that an earlier look at it found.
  void ExpectSize(std::uint64_t size) const;

 private:
  [[noreturn]] void Changed(const std::string& how) const;

  std::string named_;                      // the path, after what the file is when known
  std::optional<std::uint64_t> measured_;  // a part of a product: its size
  std::uint64_t read_ = 0;
  bool probed_ = false;  // the byte behind the measured end was looked for
  std::FILE* file_ = nullptr;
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
