// The system's words for a failed call, as the uninstaller's final box shows them.
#pragma once

#include <string>

#include "platform/types.h"

// The system's text for error code, without its line end ("Access is denied."), or
// "error N" when the system has none.
std::string SystemText(winapi::DWORD code);
