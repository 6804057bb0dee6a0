/*
 * Reads the whole file into memory, since pe::ImageEnd works on the bytes, and throws when opening
 * or reading fails rather than answering nullopt.
 */
#include "tools/pack/pe_image.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "pe/image.h"

std::optional<std::uint64_t> PeImageEnd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  pe::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return pe::ImageEnd(bytes);
}
