// The setup program's LzhDecode: the codec's decoder bound to the setup state.
//
// Input comes one byte per ReadProc call, output leaves one byte per WriteProc call, exactly
// as the unpacking page's buffered callbacks expect them; the calls and their order are the
// decoder's (see lzh/decoder.h).
#pragma once

#include <cstdint>

#include "core/setup_state.h"
#include "lzh/decoder.h"

// Decodes until Size bytes have been produced or SetupState.KeepGoing is found clear; the flag
// is tested before every symbol, never inside a match.
//
// How it ends:
// - Normally: exactly Size bytes went to WriteProc, or up to 59 more when the last match ran
//   past Size, or fewer when KeepGoing was cleared (the match under way is still finished).
//   Size 0 or negative, or KeepGoing clear on entry, produces nothing and calls neither
//   callback.
// - Each ReadProc call asks for 1 byte; a call that delivers other than 1 byte reads as the
//   byte 0, so decoding always reaches Size.
// - ElzhException "LZH : Cannot get memory for dictionary tables" when the tables cannot be
//   obtained: no callback has been called.
// - ElzhException "LZH : Error freeing memory for dictionary tables" when the release of the
//   tables fails; everything had been decoded.
// - An exception thrown by a callback passes through after the tables have been released.
void LzhDecode(std::int32_t Size, ReadProc readProc, WriteProc writeProc);

// LzhDecode with the tables taken from `memory`, for the tests' failing facilities.
void LzhDecodeUsing(const lzh::MemoryFacility& memory, std::int32_t size, ReadProc readProc,
                    WriteProc writeProc);
