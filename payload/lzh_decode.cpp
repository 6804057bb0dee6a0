#include "payload/lzh_decode.h"

#include "core/errors.h"

using winapi::BYTE;
using winapi::WORD;

namespace {

// The two callbacks, as the decoder's source and target reach them.
struct Callbacks {
  ReadProc read;
  WriteProc write;
};

std::uint8_t ReadThrough(void* context) {
  BYTE byte = 0;
  WORD actual = 0;
  static_cast<Callbacks*>(context)->read(&byte, 1, actual);
  return actual == 1 ? byte : 0;
}

void WriteThrough(void* context, std::uint8_t byte) {
  BYTE out = byte;
  WORD taken = 0;  // what the callback says it took; nobody looks at it
  static_cast<Callbacks*>(context)->write(&out, 1, taken);
}

// The code address of the failure is the point in LzhDecodeUsing that this is called from.
[[noreturn, gnu::noinline]] void RaiseLzh(const char* message) {
  throw ElzhException(message, SETUP_CALLER_ADDRESS());
}

}  // namespace

void LzhDecodeUsing(const lzh::MemoryFacility& memory, std::int32_t size, ReadProc readProc,
                    WriteProc writeProc) {
  Callbacks callbacks{readProc, writeProc};
  try {
    lzh::DecodeWith(memory, lzh::DecoderForm::kFast, size, {&callbacks, ReadThrough},
                    {&callbacks, WriteThrough}, {&SetupState.KeepGoing});
  } catch (const lzh::DecoderError& error) {
    RaiseLzh(error.what());
  }
}

void LzhDecode(std::int32_t Size, ReadProc readProc, WriteProc writeProc) {
  LzhDecodeUsing(lzh::kHeapMemory, Size, readProc, writeProc);
}
