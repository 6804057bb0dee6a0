// The unpacking page (template "Progress"): decodes InstallDir\JoinedArchiveName with
// LzhDecode into the container InstallDir\MainExeName through two buffered callbacks,
// deletes the archive and splits the container into the product's files. All the work runs
// inside WM_STARTWORK; the page ends with KeepGoing as its result: 1 when the product's files
// are in place, 0 after a confirmed Cancel (the archive is deleted all the same, nothing is
// split) or when the container can be neither created nor opened (no message).
//
// Nothing that would corrupt the product goes unreported: a failed or short block write of
// the container, a failed read of the archive, an archive that cannot be opened and an
// archive that ends before decoding is done all raise EInOutError, and the run ends through
// the error report.
#pragma once

#include "platform/windowing.h"

winapi::INT_PTR WINAPI_CALLBACK UnpackDlgProc(winapi::HWND page, winapi::UINT message,
                                              winapi::WPARAM wParam, winapi::LPARAM lParam);

// The decoder's byte source over the archive: one byte per call out of 2048-byte blocks read
// into SetupState.InputBuffer (1-based positions), with the messages pumped after each byte
// delivered, or, when InstallProfile.PumpInterval is N > 0, after the first byte and then
// only once GetTickCount says N ms have passed since the last pump. Nothing is delivered once
// KeepGoing is clear. At the end of the archive it delivers nothing for the decoder's
// look-ahead of two bytes; a third request past the end raises EInOutError 100 ("Read beyond
// end of file"), a failed read the system's code.
void UnpackReadProc(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);

// The decoder's byte sink into the container: bytes wait in SetupState.OutputBuffer and go
// out 2048 at a time, with the meter updated after each block; Count 0 writes the bytes still
// waiting (the final flush). Takes nothing once KeepGoing is clear. A short block write
// raises EInOutError 101 ("Disk full"), a failed one the system's code.
void UnpackWriteProc(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual);
