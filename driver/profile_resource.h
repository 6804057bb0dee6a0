// The installation profile that the setup program carries in its own file: the resource
// "PROFILE" of type RT_RCDATA, the text of a profile file (base/profile_file.h). The build
// writes the configured profile there, and setup-pack may write a product's own into a copy;
// the program reads it at start-up, before anything else uses InstallProfile.
#pragma once

#include <string>

#include "core/error_report.h"
#include "core/setup_state.h"

// The resource's name; its type is RT_RCDATA.
inline constexpr char kProfileResourceName[] = "PROFILE";

// The profile in the program's own resource. Throws ProfileError naming "<program>:PROFILE"
// (and the line, for a text that cannot be read) when the resource is missing, cannot be
// loaded, or is not a usable profile.
InstallProfileRecord ReadProfileResource();

// Start-up: InstallProfile := the resource's profile. When that cannot be read, shows why
// through `show` and gives false: the program then ends with exit code 1.
bool LoadInstallProfile(const ShowReport& show);

// Start-up: SetupState.messages := the program's MESSAGES resource over the defaults. When
// that cannot be read, shows why through `show` and gives false: the program then ends with
// exit code 1.
bool LoadMessages(const ShowReport& show);

// The whole setup program after start-up of the runtime: the profile and the messages from
// the resources, then RunSetup guarded by the error report `showError`. Gives the exit code.
int StartSetup(const ShowReport& showError);

// Shows why the profile cannot be read in a task-modal message box with no owner window,
// captioned "Setup Error", with an OK button and the error icon.
void ShowProfileError(const std::string& text);
