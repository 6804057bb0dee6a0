// The files that setup-pack writes: each is created anew under a name that nothing held
// before, so that it is never an existing file nor the target of a link planted at its name,
// and it is written through its own descriptor only. The finished file is renamed into place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A file that this run created, open for reading and writing, with a buffer for small writes
// (held from the first write until Close).
// Every failure throws PackError "cannot write FINAL: reason" (the system's words), naming
// the file that the user asked for rather than its temporary.
class NewFile {
 public:
  // A fresh file beside final, named "." + its name + a random part + ".part". Throws
  // PackError when it cannot be created.
  static NewFile Beside(const std::filesystem::path& final);

  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  NewFile(const NewFile&) = delete;
  // Closes the file (it stays on disk: its owner removes or renames it).
  ~NewFile();

  const std::filesystem::path& Path() const { return path_; }

  void Write(const std::uint8_t* data, std::size_t size);
  // Reads size bytes from the file's current position, fewer only at its end.
  std::size_t Read(std::uint8_t* data, std::size_t size);
  // Moves the position to offset from the start.
  void Seek(std::uint64_t offset);
  // Cuts the file to size bytes.
  void Truncate(std::uint64_t size);
  // Writes what is buffered and closes the file, which then takes no more calls but Close.
  void Close();
  // Closes the file without writing what is buffered, and removes it.
  void Discard() noexcept;

 private:
  NewFile(int descriptor, std::filesystem::path path, std::filesystem::path final);
  void Flush();
  void WriteAll(const std::uint8_t* data, std::size_t size);
  [[noreturn]] void Fail(const char* doing) const;

  int descriptor_;
  std::filesystem::path path_;
  std::filesystem::path final_;
  std::vector<std::uint8_t> buffer_;
};

// A name beside final that nothing holds yet, as far as can be told: "." + its name + a
// random part + suffix.
std::filesystem::path SpareNameBeside(const std::filesystem::path& final, const char* suffix);

// Renames from to to, unless to exists. False with errno set (EEXIST when to exists).
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether path is a symbolic link (a link to nothing included).
bool IsSymbolicLink(const std::filesystem::path& path);

// The system's words for the error code errnoValue ("No space left on device").
std::string SystemReason(int errnoValue);
