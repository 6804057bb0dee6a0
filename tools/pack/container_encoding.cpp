/*
 * Streams the files of a container through one LZH encoder into the output file. The encoder and
 * the progress bar are shared by all parts, so the files form a single stream in the order of the
 * list.
 */
#include "tools/pack/container_encoding.h"

#include "lzh/encoder.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/progress_bar.h"
#include "tools/pack/stream_files.h"

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

std::uint64_t TotalSize(const std::vector<ContainerPart>& parts) {
  std::uint64_t total = 0;
  for (const ContainerPart& part : parts) total += part.size;
  return total;
}

void EncodeFile(const ContainerPart& part, lzh::LzhEncoder& encoder, ProgressBar& progress) {
  cli::InputFile in(part.path, cli::kProductFileInput);
  in.ExpectSize(part.size);
  std::vector<std::uint8_t> block(kReadBlock);
  // A read of zero bytes ends the loop, so an empty file adds nothing.
  while (const std::size_t count = in.Read(block.data(), block.size())) {
    encoder.Write(block.data(), count);
    progress.Advance(count);
  }
}

}  // namespace

std::uint64_t EncodeContainer(const std::vector<ContainerPart>& parts, bool best, NewFile& stream) {
  lzh::LzhEncoder encoder(
      [&stream](const std::uint8_t* data, std::size_t size) { stream.Write(data, size); },
      best ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
  ProgressBar progress("packing", TotalSize(parts));
  for (const ContainerPart& part : parts) EncodeFile(part, encoder, progress);
  // Finish must come before OutputSize, or the size could miss output the encoder still holds.
  encoder.Finish();
  return encoder.OutputSize();
}
