/*
 * Reads the file whole and returns where its PE image ends.
 */
#include "tools/pack/pe_image.h"

#include "pe/image.h"
#include "tools/pack/stream_files.h"

std::optional<std::uint64_t> PeImageEnd(const std::string& path) {
  return pe::ImageEnd(cli::ReadWholeFile(path, cli::kPackedSetupInput));
}
