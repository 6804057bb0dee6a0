#include "tools/pack/volume_decoding.h"

#include <filesystem>
#include <fstream>

#include "core/setup_state.h"
#include "lzh/decoder.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/progress_bar.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

std::uint64_t SizeOfVolume(const std::string& path) {
  std::error_code error;
  std::uint64_t size = fs::file_size(path, error);
  if (error) throw PackError("volume " + path + " is missing or unreadable: " + error.message());
  return size;
}

// The volumes read one after the other as one stream, a block at a time.
class JoinedVolumes {
 public:
  explicit JoinedVolumes(const std::vector<std::string>& paths) : paths_(paths) {
    for (const std::string& path : paths_) size_ += SizeOfVolume(path);
  }
  std::uint64_t Size() const { return size_; }

  // The next byte; false at the end of the last volume.
  bool Next(std::uint8_t& byte) {
    if (position_ == filled_ && !Refill()) return false;
    byte = block_[position_++];
    return true;
  }

 private:
  // Reads the next block, from the next volume when this one is used up.
  bool Refill() {
    for (;;) {
      if (in_.is_open()) {
        in_.read(reinterpret_cast<char*>(block_.data()), kBlockSize);
        if (in_.bad()) throw PackError("cannot read volume " + paths_[next_ - 1]);
        filled_ = static_cast<std::size_t>(in_.gcount());
        position_ = 0;
        in_.clear();
        if (filled_ > 0) return true;
        in_.close();
      }
      if (next_ == paths_.size()) return false;
      in_.open(paths_[next_], std::ios::binary);
      if (!in_) throw PackError("cannot read volume " + paths_[next_]);
      ++next_;
    }
  }

  std::vector<std::string> paths_;
  std::uint64_t size_ = 0;
  std::size_t next_ = 0;
  std::ifstream in_;
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kBlockSize);
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// One decoding in progress. The decoder's callbacks take no context, so they reach it
// through the pointer below, which is set only while DecodeVolumes runs.
struct Decoding {
  JoinedVolumes& input;
  const ContainerSink& sink;
  ProgressBar& progress;
  DecodeReport report;
  std::vector<std::uint8_t> output;
};
Decoding* current = nullptr;

void FlushOutput(Decoding& decoding) {
  if (decoding.output.empty()) return;
  decoding.sink(decoding.output.data(), decoding.output.size());
  decoding.output.clear();
}

void ReadFromVolumes(winapi::BYTE* buffer, winapi::WORD, winapi::WORD& actual) {
  ++current->report.BytesRead;
  actual = current->input.Next(*buffer) ? 1 : 0;
  if (current->report.BytesRead % kBlockSize == 0) current->progress.Advance(kBlockSize);
}

void WriteToSink(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual) {
  current->output.insert(current->output.end(), buffer, buffer + count);
  current->report.Produced += count;
  actual = count;
  if (current->output.size() >= kBlockSize) FlushOutput(*current);
}

// Clears the pointer to the decoding however the decoding ends.
struct CurrentDecoding {
  explicit CurrentDecoding(Decoding& decoding) { current = &decoding; }
  ~CurrentDecoding() { current = nullptr; }
  CurrentDecoding(const CurrentDecoding&) = delete;
  CurrentDecoding& operator=(const CurrentDecoding&) = delete;
};

}  // namespace

DecodeReport DecodeVolumes(const std::vector<std::string>& volumes, std::int32_t unpackedSize,
                           const ContainerSink& sink) {
  JoinedVolumes input(volumes);
  ProgressBar progress("decoding", input.Size());
  Decoding decoding{input, sink, progress, DecodeReport{}, {}};
  decoding.report.StreamSize = input.Size();
  decoding.output.reserve(kBlockSize);
  {
    CurrentDecoding scope(decoding);
    SetupState.KeepGoing = 1;  // the decoder stops when this is cleared; nothing clears it here
    LzhDecode(unpackedSize, ReadFromVolumes, WriteToSink);
    FlushOutput(decoding);
  }
  return decoding.report;
}

std::string StreamProblem(const DecodeReport& report, std::int32_t unpackedSize) {
  std::uint64_t expected = unpackedSize < 0 ? 0 : static_cast<std::uint64_t>(unpackedSize);
  if (report.BytesRead > report.StreamSize + kDecoderLookAhead) {
    return "the stream is truncated: decoding needed " + std::to_string(report.BytesRead) +
           " bytes, but the volumes hold " + std::to_string(report.StreamSize);
  }
  if (report.BytesRead < report.StreamSize) {
    return "the stream is followed by stray data: decoding ended after " +
           std::to_string(report.BytesRead) + " of the volumes' " +
           std::to_string(report.StreamSize) + " bytes";
  }
  if (report.Produced != expected) {
    return "the stream is damaged: it decodes to " + std::to_string(report.Produced) +
           " bytes instead of the unpacked size " + std::to_string(expected);
  }
  return "";
}
