// "setup-pack lzh encode" and "setup-pack lzh decode": raw LZH streams, without container,
// trailer or volumes.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/setup_state.h"
#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "tools/pack/commands.h"
#include "tools/pack/stream_files.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;

int RunEncode(cli::Arguments& args) {
  const bool best = args.TakeFlag("--best");
  const std::string in_path = args.TakeOperand("IN");
  const std::string out_path = args.TakeOperand("OUT");
  args.ExpectNoMore();
  cli::InputFile in(in_path);
  cli::OutputFile out(out_path, in_path);
  lzh::LzhEncoder encoder([&out](const std::uint8_t* data, std::size_t size) { out.Write(data, size); },
                          best ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
  std::vector<std::uint8_t> block(kBlock);
  while (const std::size_t got = in.Read(block.data(), block.size())) encoder.Write(block.data(), got);
  encoder.Finish();
  out.Commit();
  return 0;
}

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

// The decoder's callbacks take no context: while a decoding runs, they serve this one. They
// run once per byte, so each keeps to a pointer test and a copy.
struct DecodeSession {
  DecodeSession(cli::InputFile& input_file, cli::OutputFile& output_file)
      : in(input_file), out(output_file) {}
  cli::InputFile& in;
  cli::OutputFile& out;
  std::vector<std::uint8_t> input = std::vector<std::uint8_t>(kBlock);
  const std::uint8_t* input_next = nullptr;
  const std::uint8_t* input_end = nullptr;
  std::vector<std::uint8_t> output = std::vector<std::uint8_t>(kBlock);
  std::uint8_t* output_next = output.data();
  std::uint8_t* const output_end = output.data() + output.size();

  // Answers false at the end of the input.
  bool RefillInput() {
    input_next = input.data();
    input_end = input_next + in.Read(input.data(), input.size());
    return input_next != input_end;
  }
  void FlushOutput() {
    out.Write(output.data(), static_cast<std::size_t>(output_next - output.data()));
    output_next = output.data();
  }
};
DecodeSession* serving = nullptr;

// ReadFromInput when the block is used up.
[[gnu::noinline]] void ReadAfterRefill(winapi::BYTE* buffer, winapi::WORD& actual) {
  DecodeSession& s = *serving;
  actual = 0;
  if (!s.RefillInput()) return;
  *buffer = *s.input_next++;
  actual = 1;
}

void ReadFromInput(winapi::BYTE* buffer, winapi::WORD, winapi::WORD& actual) {
  DecodeSession& s = *serving;
  if (s.input_next == s.input_end) return ReadAfterRefill(buffer, actual);
  *buffer = *s.input_next++;
  actual = 1;
}

// Any count, flushing the block whenever it is full.
[[gnu::noinline]] void WriteEachByte(winapi::BYTE* buffer, winapi::WORD count,
                                     winapi::WORD& actual) {
  DecodeSession& s = *serving;
  for (winapi::WORD i = 0; i < count; ++i) {
    if (s.output_next == s.output_end) s.FlushOutput();
    *s.output_next++ = buffer[i];
  }
  actual = count;
}

// The decoder hands over one byte per call: that case is kept short.
void WriteToOutput(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual) {
  DecodeSession& s = *serving;
  if (count != 1 || s.output_next == s.output_end) return WriteEachByte(buffer, count, actual);
  *s.output_next++ = *buffer;
  actual = 1;
}

int RunDecode(cli::Arguments& args) {
  const std::string size_word = args.TakeOperand("SIZE");
  const std::string in_path = args.TakeOperand("IN");
  const std::string out_path = args.TakeOperand("OUT");
  args.ExpectNoMore();
  const std::int32_t size = ParseSize(size_word);
  cli::InputFile in(in_path);
  cli::OutputFile out(out_path, in_path);
  DecodeSession session(in, out);
  serving = &session;
  SetupState.KeepGoing = 1;
  try {
    LzhDecode(size, ReadFromInput, WriteToOutput);
  } catch (...) {
    serving = nullptr;
    throw;
  }
  serving = nullptr;
  session.FlushOutput();
  out.Commit();
  return 0;
}

const std::vector<cli::Command> kLzhCommands = {
    {"encode", "lzh encode [--best] IN OUT", "compress the file IN into the raw LZH stream OUT",
     "The stream has no header and no end marker: keep IN's size, decoding needs it.\n"
     "  --best   search harder for a smaller stream (about half as fast)\n",
     {{"--best"}, {}}, RunEncode},
    {"decode", "lzh decode SIZE IN OUT",
     "decode SIZE bytes from the raw LZH stream IN into OUT",
     "SIZE is a signed 32-bit count; 0 or less decodes nothing. OUT receives every byte the\n"
     "decoder produces: when the stream's last match runs past SIZE, up to 59 bytes more.\n"
     "A stream that ends early reads as zero bits, as the setup program reads it.\n",
     {}, RunDecode},
};

}  // namespace

const cli::Command kLzhCommand = {"lzh", "lzh COMMAND ...",
                                  "encode and decode raw LZH streams", "", {}, nullptr,
                                  &kLzhCommands};
