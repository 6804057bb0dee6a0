#include "payload/lzh_decode.h"

#include "core/errors.h"
#include "lzh/decoder_inline.h"

using winapi::BYTE;
using winapi::WORD;

namespace {

// ReadProc and WriteProc as the decoder's source and target, each call of the decoder one
// callback call with one byte. They are inlined into the decoding loop, which so calls the
// callbacks directly.
struct ProcSource {
  ReadProc read;
  std::uint8_t Read() {
    BYTE byte = 0;
    WORD actual = 0;
    read(&byte, 1, actual);
    return actual == 1 ? byte : 0;
  }
};

struct ProcTarget {
  WriteProc write;
  WORD taken = 0;  // what the callback says it took; nobody looks at it
  void Write(std::uint8_t byte) {
    BYTE out = byte;
    write(&out, 1, taken);
  }
};

// The code address of the failure is the point in LzhDecodeUsing that this is called from.
[[noreturn, gnu::noinline]] void RaiseLzh(const char* message) {
  throw ElzhException(message, SETUP_CALLER_ADDRESS());
}

}  // namespace

void LzhDecodeUsing(const lzh::MemoryFacility& memory, std::int32_t size, ReadProc readProc,
                    WriteProc writeProc) {
  try {
    lzh::DecodeInline(memory, lzh::DecoderForm::kFast, size, ProcSource{readProc},
                      ProcTarget{writeProc}, {&SetupState.KeepGoing});
  } catch (const lzh::DecoderError& error) {
    RaiseLzh(error.what());
  }
}

void LzhDecode(std::int32_t Size, ReadProc readProc, WriteProc writeProc) {
  LzhDecodeUsing(lzh::kHeapMemory, Size, readProc, writeProc);
}
