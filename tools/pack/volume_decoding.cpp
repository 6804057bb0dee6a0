#include "tools/pack/volume_decoding.h"

#include <optional>

#include "lzh/decoder.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/progress_bar.h"
#include "tools/pack/stream_files.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// The volumes read one after the other as one stream, a block at a time; each must keep the
// size it measured at the start.
class JoinedVolumes {
 public:
  explicit JoinedVolumes(const std::vector<std::string>& paths) : paths_(paths) {
    for (const std::string& path : paths_) {
      sizes_.push_back(SizeOfVolume(path));
      size_ += sizes_.back();
    }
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
      if (in_) {
        filled_ = in_->Read(block_.data(), kBlockSize);
        position_ = 0;
        if (filled_ > 0) return true;
        in_.reset();
      }
      if (next_ == paths_.size()) return false;
      in_.emplace(paths_[next_], cli::kVolumeInput);
      in_->ExpectSize(sizes_[next_]);
      ++next_;
    }
  }

  std::vector<std::string> paths_;
  std::vector<std::uint64_t> sizes_;
  std::uint64_t size_ = 0;
  std::size_t next_ = 0;
  std::optional<cli::InputFile> in_;
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kBlockSize);
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// One decoding in progress: the decoder's source and target.
class Decoding {
 public:
  Decoding(JoinedVolumes& input, const ContainerSink& sink, ProgressBar& progress)
      : input_(input), sink_(sink), progress_(progress) {
    report_.streamSize = input.Size();
    output_.reserve(kBlockSize);
  }

  // The callbacks get this object's address as their context, so it must stay in place until the
  // decoder returns.
  lzh::ByteSource Source() { return {this, ReadFromVolumes}; }
  lzh::ByteTarget Target() { return {this, WriteToSink}; }

  void FlushOutput() {
    if (output_.empty()) return;
    sink_(output_.data(), output_.size());
    output_.clear();
  }

  const DecodeReport& Report() const { return report_; }

 private:
  static std::uint8_t ReadFromVolumes(void* context) {
    Decoding& d = *static_cast<Decoding*>(context);
    ++d.report_.bytesRead;
    if (d.report_.bytesRead > d.report_.streamSize + kDecoderLookAhead) d.StopPastTheEnd();
    std::uint8_t byte = 0;
    const bool delivered = d.input_.Next(byte);
    if (d.report_.bytesRead % kBlockSize == 0) d.progress_.Advance(kBlockSize);
    return delivered ? byte : 0;  // past the end of the last volume: zero bits
  }

  static void WriteToSink(void* context, std::uint8_t byte) {
    Decoding& d = *static_cast<Decoding*>(context);
    d.output_.push_back(byte);
    ++d.report_.produced;
    if (d.output_.size() >= kBlockSize) d.FlushOutput();
  }

  // A sound stream is never read this far: the volumes are short, or UnpackedSize asks for
  // more than they hold. Stopping here keeps a huge UnpackedSize from decoding zeros for
  // minutes.
  [[noreturn]] void StopPastTheEnd() const {
    throw PackError(
        "the stream is truncated, or the unpacked size asks for more than it "
        "holds: decoding read past the end of the volumes' " +
        std::to_string(report_.streamSize) + " bytes after producing " +
        std::to_string(report_.produced) + " bytes");
  }

  JoinedVolumes& input_;
  const ContainerSink& sink_;
  ProgressBar& progress_;
  DecodeReport report_;
  std::vector<std::uint8_t> output_;
};

}  // namespace

DecodeReport DecodeVolumes(const std::vector<std::string>& volumes, std::int32_t unpackedSize,
                           const ContainerSink& sink) {
  JoinedVolumes input(volumes);
  ProgressBar progress("decoding", input.Size());
  Decoding decoding(input, sink, progress);
  lzh::Decode(unpackedSize, decoding.Source(), decoding.Target());
  // WriteToSink empties the buffer only at 65,536 bytes; without this call a shorter remainder
  // would never reach the sink.
  decoding.FlushOutput();
  return decoding.Report();
}

std::string StreamProblem(const DecodeReport& report, std::int32_t unpackedSize) {
  std::uint64_t expected = unpackedSize < 0 ? 0 : static_cast<std::uint64_t>(unpackedSize);
  if (report.bytesRead > report.streamSize + kDecoderLookAhead) {
    return "the stream is truncated: decoding needed " + std::to_string(report.bytesRead) +
           " bytes, but the volumes hold " + std::to_string(report.streamSize);
  }
  if (report.bytesRead < report.streamSize) {
    return "the stream is followed by stray data: decoding ended after " +
           std::to_string(report.bytesRead) + " of the volumes' " +
           std::to_string(report.streamSize) + " bytes";
  }
  if (report.produced != expected) {
    return "the stream is damaged: it decodes to " + std::to_string(report.produced) +
           " bytes instead of the unpacked size " + std::to_string(expected);
  }
  return "";
}
