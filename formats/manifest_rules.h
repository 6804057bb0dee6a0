// The rules that a manifest keeps before the setup program acts on it, shared by ReadManifest
// and setup-pack: every carried file gets a file of its own in the install folder, and every
// entry lies inside the container, behind the main program and behind the entry before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/records.h"
#include "formats/trailer_format.h"

namespace trailer {

// The names of the install folder already spoken for while the names of a manifest are taken
// one by one: from the start the container's (MainExeName) and the joined archive's
// (JoinedArchiveName), which a stopped run deletes. Names are compared as Windows compares
// them, without regard to letter case: the letters of the names' code page as UpperCase
// (base/code_page.h) folds them.
class NameRegister {
 public:
  NameRegister(const InstallProfileRecord& profile, CodePage codePage);

  // Takes name for holder (words such as "record 2, \"A.DAT\"" or a file's path) and gives
  // an empty text; or leaves the register as it is and gives what already holds the name, to
  // follow the words "the name", e.g. "\"a.dat\" is already taken by record 1, \"A.DAT\"
  // (letter case does not count on Windows)".
  std::string Take(const std::string& name, const std::string& holder);

 private:
  struct Holder {
    std::string name;
    std::string words;
  };
  CodePage codePage_;
  std::map<std::string, Holder> holders_;  // by the name with its letter case folded
};

// Empty when entry lies inside a container of unpackedSize bytes: its Offset is above 0 when
// it is the first (previous is null; the main program comes before it), at or behind the end
// of previous otherwise, and its Offset and Offset + Size are at most unpackedSize (summed
// without overflow). Otherwise what is wrong.
std::string PlaceProblem(const ManifestEntry& entry, const ManifestEntry* previous,
                         std::int32_t unpackedSize);

// A rule that a trailer breaks: in a record, or in the trailer as a whole.
struct ManifestProblem {
  std::size_t record = 0;  // 1 for the first record; 0 for the trailer as a whole
  std::string what;

  // "record 2 of 3: " followed by What, or What alone for the trailer as a whole.
  std::string Text(std::size_t count) const;
};

// The first rule that the trailer's records and unpackedSize break, nothing when they keep
// all. In this order: a negative unpackedSize, or one of 0 without records (no main program);
// each record on its own (RecordProblem; names of codePage); then record by record its name against
// the names before it and the reserved ones (NameRegister), and its place (PlaceProblem).
std::optional<ManifestProblem> FindManifestProblem(const std::vector<Record>& records,
                                                   std::int32_t unpackedSize,
                                                   const InstallProfileRecord& profile,
                                                   CodePage codePage);

}  // namespace trailer
