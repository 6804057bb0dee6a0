#include "tools/pack/pending_outputs.h"

namespace fs = std::filesystem;

PendingOutputs::~PendingOutputs() {
  for (const auto& file : files_) {
    std::error_code ignored;
    fs::remove(file.first, ignored);
  }
}

fs::path PendingOutputs::Add(const fs::path& finalPath) {
  fs::path temporary = finalPath.parent_path() / ("." + finalPath.filename().string() + ".part");
  files_.emplace_back(temporary, finalPath);
  return temporary;
}

void PendingOutputs::Commit() {
  while (!files_.empty()) {
    fs::rename(files_.front().first, files_.front().second);
    files_.erase(files_.begin());
  }
}
