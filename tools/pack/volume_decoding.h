// Decoding the volumes of a packed setup on the host, with the checks that tell a sound
// stream from a damaged one.
//
// The LZH stream has no end marker and no checksum; what can be checked is how the decoder
// met its end. Its bit reader holds up to 16 bits, so after the last symbol it has read at
// most two bytes more than the symbols needed: a sound stream is read to its last byte, and
// at most two bytes past it. A stream that the decoder reads further past its end is
// truncated; one whose last bytes the decoder never reached is followed by stray data. The
// encoder never lets a match run past the container's end, so a decoder that produces more
// than UnpackedSize bytes has decoded a damaged stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a decoding met its end.
struct DecodeReport {
  std::uint64_t streamSize = 0;  // the volumes' bytes together
  std::uint64_t bytesRead = 0;   // bytes the decoder asked for, past the end included
  std::uint64_t produced = 0;    // bytes the decoder produced
};

// Takes the decoded container in order, a block at a time.
using ContainerSink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

// Decodes unpackedSize bytes from the volumes joined in the order given, handing them to
// sink; shows a progress bar for long work. Throws PackError when a volume is missing or
// cannot be read, and as soon as the decoder reads more than kDecoderLookAhead bytes past
// the volumes' end (a truncated stream, or an UnpackedSize larger than the stream holds);
// and whatever sink throws.
DecodeReport DecodeVolumes(const std::vector<std::string>& volumes, std::int32_t unpackedSize,
                           const ContainerSink& sink);

// Empty when the stream ended as a sound one does (see above); otherwise the reason.
std::string StreamProblem(const DecodeReport& report, std::int32_t unpackedSize);

// The decoder's look-ahead: bytes it may read past the last one that its symbols need.
constexpr std::uint64_t kDecoderLookAhead = 2;
