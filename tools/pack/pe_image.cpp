#include "tools/pack/pe_image.h"

#include "pe/image.h"
#include "tools/pack/stream_files.h"

namespace {

std::optional<std::uint64_t> ImageEnd(const std::string& path, bool withCertificates) {
  return pe::ImageEnd(cli::ReadWholeFile(path, cli::kPackedSetupInput), withCertificates);
}

}  // namespace

std::optional<std::uint64_t> PeImageEnd(const std::string& path) { return ImageEnd(path, true); }

std::optional<std::uint64_t> PeImageEndWithoutCertificates(const std::string& path) {
  return ImageEnd(path, false);
}
