#include "formats/manifest_rules.h"

#include "base/paths.h"

namespace trailer {
namespace {

// The name as Windows compares it: its letters upper-cased as the code page does.
std::string FoldCase(const std::string& name, CodePage codePage) {
  return UpperCase(name, codePage);
}

std::string InQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string Words(const ManifestEntry& entry) {
  return InQuotes(entry.Name) + " (offset " + std::to_string(entry.Offset) + ", size " +
         std::to_string(entry.Size) + ")";
}

}  // namespace

NameRegister::NameRegister(const InstallProfileRecord& profile, CodePage codePage)
    : codePage_(codePage) {
  holders_.emplace(FoldCase(profile.MainExeName, codePage_),
                   Holder{profile.MainExeName, "the main program (the profile's MainExeName " +
                                                   InQuotes(profile.MainExeName) + ")"});
  holders_.emplace(
      FoldCase(profile.JoinedArchiveName, codePage_),
      Holder{profile.JoinedArchiveName, "the joined archive (the profile's JoinedArchiveName " +
                                            InQuotes(profile.JoinedArchiveName) +
                                            "), which a stopped run deletes"});
}

std::string NameRegister::Take(const std::string& name, const std::string& holder) {
  auto [place, taken] = holders_.emplace(FoldCase(name, codePage_), Holder{name, holder});
  if (taken) return "";
  std::string problem = InQuotes(name) + " is already taken by " + place->second.words;
  if (place->second.name != name) problem += " (letter case does not count on Windows)";
  return problem;
}

std::string PlaceProblem(const ManifestEntry& entry, const ManifestEntry* previous,
                         std::int32_t unpackedSize) {
  const std::int64_t end = std::int64_t{entry.Offset} + entry.Size;
  if (!previous && entry.Offset == 0) {
    return Words(entry) +
           " starts at 0, where the main program must stand: the main program "
           "would be empty";
  }
  if (previous && entry.Offset < previous->Offset) {
    return Words(entry) + " starts before the entry ahead of it, " + Words(*previous) +
           ": the entries are out of order";
  }
  const std::int64_t previousEnd = previous ? std::int64_t{previous->Offset} + previous->Size : 0;
  if (previous && entry.Offset < previousEnd) {
    return Words(entry) + " starts inside the entry ahead of it, " + Words(*previous) +
           ", which ends at " + std::to_string(previousEnd) + ": the entries overlap";
  }
  if (entry.Offset > unpackedSize) {
    return Words(entry) + " starts beyond the end of the container (the unpacked size " +
           std::to_string(unpackedSize) + ")";
  }
  if (end > unpackedSize) {
    return Words(entry) + " ends at " + std::to_string(end) +
           ", beyond the end of the container (the unpacked size " + std::to_string(unpackedSize) +
           ")";
  }
  return "";
}

std::string ManifestProblem::Text(std::size_t count) const {
  if (record == 0) return what;
  return "record " + std::to_string(record) + " of " + std::to_string(count) + ": " + what;
}

std::optional<ManifestProblem> FindManifestProblem(const std::vector<Record>& records,
                                                   std::int32_t unpackedSize,
                                                   const InstallProfileRecord& profile,
                                                   CodePage codePage) {
  if (unpackedSize < 0) {
    return ManifestProblem{0, "the unpacked size " + std::to_string(unpackedSize) + " is negative"};
  }
  if (records.empty() && unpackedSize == 0) {
    return ManifestProblem{0,
                           "the unpacked size is 0 and there are no records: the main "
                           "program would be empty"};
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string problem = RecordProblem(records[i], codePage);
    if (!problem.empty()) return ManifestProblem{i + 1, problem};
  }
  NameRegister names(profile, codePage);
  const ManifestEntry* previous = nullptr;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ManifestEntry& entry = records[i].entry;
    std::string problem =
        names.Take(entry.Name, "record " + std::to_string(i + 1) + ", " + InQuotes(entry.Name));
    if (!problem.empty()) return ManifestProblem{i + 1, "the name " + problem};
    problem = PlaceProblem(entry, previous, unpackedSize);
    if (!problem.empty()) return ManifestProblem{i + 1, problem};
    previous = &entry;
  }
  return std::nullopt;
}

}  // namespace trailer
