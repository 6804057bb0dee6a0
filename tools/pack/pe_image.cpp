#include "tools/pack/pe_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pe/image.h"

namespace {

std::optional<std::uint64_t> ImageEnd(const std::string& path, bool withCertificates) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  pe::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return pe::ImageEnd(bytes, withCertificates);
}

}  // namespace

std::optional<std::uint64_t> PeImageEnd(const std::string& path) { return ImageEnd(path, true); }

std::optional<std::uint64_t> PeImageEndWithoutCertificates(const std::string& path) {
  return ImageEnd(path, false);
}
