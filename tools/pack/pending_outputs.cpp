/*
 * Makes a group of output files appear together or not at all. Reserve checks the final names and
 * creates a temporary beside each; once these are written, Commit moves existing files aside,
 * renames the temporaries into place and then deletes the old files. Until committed_ is set, the
 * destructor discards the temporaries and removes the folders that MakeFolder made. Registrations
 * cover the same temporaries and folders for an interrupt, and signals are held wherever files and
 * registrations must change together.
 */
#include "tools/pack/pending_outputs.h"

#include <cerrno>

#include "tools/pack/packed_setup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpareNameAttempts = 16;

// Looks at the name itself and does not follow a link, so a link to nothing still counts as
// existing. A status that cannot be read counts as absent.
bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Renames from back to to, which nothing holds now, during a roll-back that goes on.
void MoveBack(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  fs::rename(from, to, ignored);
}

void PutBack(const std::vector<std::pair<fs::path, fs::path>>& setAside) {
  for (const auto& [spare, final] : setAside) MoveBack(spare, final);
}

}  // namespace

PendingOutputs::PendingOutputs(bool replaceExisting) : replaceExisting_(replaceExisting) {}

PendingOutputs::~PendingOutputs() {
  if (committed_) return;
  // The temporaries go first, since a folder can be removed only when it is empty. The folders
  // then go in reverse, innermost before outermost.
  for (Output& output : outputs_) output.file.Discard();
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
    std::error_code ignored;
    fs::remove(*folder, ignored);  // only when empty: nothing of anyone else's goes
  }
}

void PendingOutputs::MakeFolder(const fs::path& folder) {
  std::vector<fs::path> missing;
  // Walks up to the first ancestor that exists. For out/a/b with only out present, missing becomes
  // out/a/b, out/a.
  for (fs::path path = folder; !path.empty() && !Exists(path); path = path.parent_path()) {
    missing.push_back(path);
    // A root is its own parent, so the walk would otherwise never end.
    if (path == path.parent_path()) break;
  }
  interrupt_cleanup::SignalsHeld holdSignals;  // no folder is made without its registration
  std::error_code error;
  fs::create_directories(folder, error);
  // Runs before the error is looked at, so folders made by a call that failed halfway are recorded
  // too. The order is outermost first and stops at the first one that was not made.
  for (auto made = missing.rbegin(); made != missing.rend() && Exists(*made); ++made) {
    madeFolders_.push_back(*made);
    folderRegistrations_.emplace_back(*made, interrupt_cleanup::Registration::Kind::kFolder);
  }
  if (error || !fs::is_directory(folder)) {
    throw PackError("cannot make the folder " + folder.string() + ": " +
                    (error ? error.message() : "a file holds its name"));
  }
}

void PendingOutputs::Reserve(const std::vector<fs::path>& finals) {
  if (finals.empty()) return;
  const fs::path folder = finals[0].parent_path();
  std::vector<std::string> held;
  // Every name is checked before any temporary is made. Links and folders are refused even when
  // replacing is allowed; ordinary files are collected so that one message can list them all.
  for (const fs::path& final : finals) {
    std::error_code ignored;
    fs::file_status status = fs::symlink_status(final, ignored);
    if (fs::is_symlink(status)) {
      throw PackError(final.string() + " is a symbolic link: setup-pack does not write " +
                      "through links; remove it or choose another output folder");
    }
    if (fs::is_directory(status)) {
      throw PackError(final.string() + " is a folder: move it away or choose another output " +
                      "folder");
    }
    if (fs::exists(status)) held.push_back(final.lexically_relative(folder).string());
  }
  if (!held.empty() && !replaceExisting_) {
    const bool one = held.size() == 1;
    throw PackError("the output folder " + (folder.empty() ? "." : folder.string()) +
                    " already holds " + Listed(held) + ": remove " + (one ? "it" : "them") +
                    " or give --force to replace " + (one ? "it" : "them"));
  }
  outputs_.reserve(finals.size());
  for (const fs::path& final : finals) {
    interrupt_cleanup::SignalsHeld
        holdSignals;  // a temporary is never made without its registration
    NewFile file = NewFile::Beside(final);
    interrupt_cleanup::Registration registration(file.Path(),
                                                 interrupt_cleanup::Registration::Kind::kFile);
    outputs_.push_back(Output{final, std::move(file), std::move(registration)});
  }
}

// Drops the temporary and leaves a file already at the final name untouched.
void PendingOutputs::Discard(std::size_t index) {
  outputs_[index].file.Discard();
  outputs_[index].discarded = true;
}

// Like Discard, but when replacing is allowed Commit also removes the existing file of that name,
// with nothing put in its place.
void PendingOutputs::Retire(std::size_t index) {
  Discard(index);
  outputs_[index].retired = true;
}

std::vector<std::pair<fs::path, fs::path>> PendingOutputs::SetAsideExisting() {
  std::vector<std::pair<fs::path, fs::path>> setAside;
  for (const Output& output : outputs_) {
    std::error_code ignored;
    fs::file_status status = fs::symlink_status(output.final, ignored);
    // A folder that appeared since Reserve is not moved: the rename below then fails.
    const bool skipped = output.discarded && !output.retired;
    // When replacing is not allowed nothing is moved, and a file that has appeared since Reserve
    // makes the rename in Commit fail.
    if (skipped || !replaceExisting_ || !fs::exists(status) || fs::is_directory(status)) continue;
    for (int attempt = 1;; ++attempt) {
      fs::path spare = SpareNameBeside(output.final, ".old");
      if (RenameNoReplace(output.final, spare)) {
        setAside.emplace_back(spare, output.final);
        break;
      }
      // Only a taken spare name is worth another try.
      if (errno != EEXIST || attempt == kSpareNameAttempts) {
        // Read before PutBack, whose renames may change errno.
        const std::string reason = SystemReason(errno);
        PutBack(setAside);
        throw PackError("cannot replace " + output.final.string() + ": " + reason);
      }
    }
  }
  return setAside;
}

void PendingOutputs::Commit() {
  interrupt_cleanup::SignalsHeld holdSignals;
  // Closed before anything is moved, so an exception from Close leaves the final names as they
  // were.
  for (Output& output : outputs_)
    if (!output.discarded) output.file.Close();
  std::vector<std::pair<fs::path, fs::path>> setAside = SetAsideExisting();
  std::vector<const Output*> placed;
  for (const Output& output : outputs_) {
    if (output.discarded) continue;
    if (RenameNoReplace(output.file.Path(), output.final)) {
      placed.push_back(&output);
      continue;
    }
    const std::string reason =
        errno == EEXIST ? "something of that name appeared meanwhile" : SystemReason(errno);
    // Frees the final names for the old files and returns the new ones to their temporary names,
    // where the destructor discards them.
    for (const Output* done : placed) MoveBack(done->final, done->file.Path());
    PutBack(setAside);
    throw PackError("cannot put " + output.final.string() + " in place: " + reason +
                    "; the output folder is left as it was");
  }
  // From here on the new files stay. An old file that cannot be deleted remains under its spare
  // name without failing the commit.
  committed_ = true;
  folderRegistrations_.clear();
  for (const auto& setAsideFile : setAside) {
    std::error_code ignored;
    fs::remove(setAsideFile.first, ignored);
  }
  // Drops the registrations while signals are still held, so an interrupt that arrives afterwards
  // finds none of them.
  outputs_.clear();
}
