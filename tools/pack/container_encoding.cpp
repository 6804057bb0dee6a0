/*
 * Feeds the files one after another to a single LZH encoder, whose output goes through a callback
 * into the new file. The encoder is not told where a file ends, so the order of the parts alone
 * decides what lies where.
 */
#include "tools/pack/container_encoding.h"

#include <fstream>

#include "lzh/encoder.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/progress_bar.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

std::uint64_t TotalSize(const std::vector<std::string>& parts) {
  std::uint64_t total = 0;
  for (const std::string& part : parts) total += fs::file_size(part);
  return total;
}

void EncodeFile(const std::string& path, lzh::LzhEncoder& encoder, ProgressBar& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read " + path);
  std::vector<char> block(kReadBlock);
  // A short last read sets the fail state but still delivers bytes, which gcount catches: 70000
  // bytes come as 65536 and 4464.
  while (in.read(block.data(), kReadBlock) || in.gcount() > 0) {
    std::size_t count = static_cast<std::size_t>(in.gcount());
    encoder.Write(reinterpret_cast<const std::uint8_t*>(block.data()), count);
    progress.Advance(count);
  }
  if (in.bad()) throw PackError("cannot read " + path);
}

}  // namespace

std::uint64_t EncodeContainer(const std::vector<std::string>& parts, bool best, NewFile& stream) {
  lzh::LzhEncoder encoder(
      [&stream](const std::uint8_t* data, std::size_t size) { stream.Write(data, size); },
      best ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
  ProgressBar progress("packing", TotalSize(parts));
  for (const std::string& part : parts) EncodeFile(part, encoder, progress);
  // Ends the stream, so the size is asked for only afterwards.
  encoder.Finish();
  return encoder.OutputSize();
}
