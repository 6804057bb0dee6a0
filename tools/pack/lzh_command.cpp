// "setup-pack lzh encode" and "setup-pack lzh decode": raw LZH streams, without container,
// trailer or volumes.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "tools/pack/commands.h"
#include "tools/pack/stream_files.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;

// An exception from reading, encoding or writing leaves before Commit, which is reached only once
// Finish has closed the stream.
int RunEncode(cli::Arguments& args) {
  const bool best = args.TakeFlag("--best");
  const std::string inPath = args.TakeOperand("IN");
  const std::string outPath = args.TakeOperand("OUT");
  args.ExpectNoMore();
  cli::InputFile in(inPath);
  cli::OutputFile out(outPath, inPath);
  lzh::LzhEncoder encoder(
      [&out](const std::uint8_t* data, std::size_t size) { out.Write(data, size); },
      best ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
  std::vector<std::uint8_t> block(kBlock);
  // A read of 0 bytes ends the loop, so an empty IN goes straight to Finish.
  while (const std::size_t got = in.Read(block.data(), block.size()))
    encoder.Write(block.data(), got);
  encoder.Finish();
  out.Commit();
  return 0;
}

// The whole word must be the number: "12k" stops at the k and is refused, as are a leading plus
// sign or space, which from_chars does not take. 2147483648 is refused as out of range instead of
// wrapping.
std::int32_t ParseSize(const std::string& word) {
  std::int32_t size = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, size);
  if (word.empty() || error != std::errc() || stop != end) {
    throw cli::ToolError("SIZE must be a whole number from -2147483648 to 2147483647, not '" +
                         word + "'");
  }
  return size;
}

// The decoder's source and target for one decoding: blocks of the files, a byte at a time.
// They run once per byte, so each keeps to a pointer test and a copy.
class DecodeSession {
 public:
  DecodeSession(cli::InputFile& in, cli::OutputFile& out) : in_(in), out_(out) {}

  // Source and Target carry a bare pointer to this session, so it must stay alive and in place
  // until decoding has ended.
  lzh::ByteSource Source() { return {this, ReadByte}; }
  lzh::ByteTarget Target() { return {this, WriteByte}; }

  // WriteByte flushes only when a byte finds the block full, so the last block, even a full one,
  // stays here until the caller flushes after decoding.
  void FlushOutput() {
    out_.Write(output_.data(), static_cast<std::size_t>(outputNext_ - output_.data()));
    outputNext_ = output_.data();
  }

 private:
  static std::uint8_t ReadByte(void* context) {
    DecodeSession& s = *static_cast<DecodeSession*>(context);
    // Both pointers start as null and therefore equal, so the very first byte also goes through
    // the refill.
    if (s.inputNext_ == s.inputEnd_) return s.ReadAfterRefill();
    return *s.inputNext_++;
  }

  static void WriteByte(void* context, std::uint8_t byte) {
    DecodeSession& s = *static_cast<DecodeSession*>(context);
    if (s.outputNext_ == s.outputEnd_) s.FlushOutput();
    *s.outputNext_++ = byte;
  }

  // ReadByte when the block is used up; 0 past the end of the input.
  [[gnu::noinline]] std::uint8_t ReadAfterRefill() {
    // Once the input has ended, each further call tries to read again, finds the pointers equal
    // and returns 0. The decoder thus gets zero bytes for a short stream instead of an error.
    inputNext_ = input_.data();
    inputEnd_ = inputNext_ + in_.Read(input_.data(), input_.size());
    if (inputNext_ == inputEnd_) return 0;
    return *inputNext_++;
  }

  cli::InputFile& in_;
  cli::OutputFile& out_;
  std::vector<std::uint8_t> input_ = std::vector<std::uint8_t>(kBlock);
  const std::uint8_t* inputNext_ = nullptr;
  const std::uint8_t* inputEnd_ = nullptr;
  // The two pointers below are initialised from this vector, and members are initialised in the
  // order of declaration, so it must stay above them. It is never resized, which keeps outputEnd_
  // valid.
  std::vector<std::uint8_t> output_ = std::vector<std::uint8_t>(kBlock);
  std::uint8_t* outputNext_ = output_.data();
  std::uint8_t* const outputEnd_ = output_.data() + output_.size();
};

int RunDecode(cli::Arguments& args) {
  const std::string sizeWord = args.TakeOperand("SIZE");
  const std::string inPath = args.TakeOperand("IN");
  const std::string outPath = args.TakeOperand("OUT");
  args.ExpectNoMore();
  // SIZE is parsed before either file is opened, so a bad number fails without touching OUT.
  const std::int32_t size = ParseSize(sizeWord);
  cli::InputFile in(inPath);
  cli::OutputFile out(outPath, inPath);
  DecodeSession session(in, out);
  lzh::Decode(size, session.Source(), session.Target());
  // Needed before Commit: without it up to 65,536 decoded bytes would be missing from OUT.
  session.FlushOutput();
  out.Commit();
  return 0;
}

const std::vector<cli::Command> kLzhCommands = {
    {"encode",
     "lzh encode [--best] IN OUT",
     "compress the file IN into the raw LZH stream OUT",
     "The stream has no header and no end marker: keep IN's size, decoding needs it.\n"
     "  --best   search harder for a smaller stream (about half as fast)\n",
     {{"--best"}, {}},
     RunEncode},
    {"decode",
     "lzh decode SIZE IN OUT",
     "decode SIZE bytes from the raw LZH stream IN into OUT",
     "SIZE is a signed 32-bit count; 0 or less decodes nothing. OUT receives every byte the\n"
     "decoder produces: when the stream's last match runs past SIZE, up to 59 bytes more.\n"
     "A stream that ends early reads as zero bits, as the setup program reads it.\n",
     {},
     RunDecode},
};

}  // namespace

// It has no function of its own, hence the nullptr; the table of subcommands is given by address
// and must outlive it, which a namespace constant does.
const cli::Command kLzhCommand = {
    "lzh", "lzh COMMAND ...", "encode and decode raw LZH streams", "", {}, nullptr, &kLzhCommands};
