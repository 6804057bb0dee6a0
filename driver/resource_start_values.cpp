// setup.exe's start values: an empty profile. The program fills InstallProfile from its
// resource "PROFILE" at start-up (driver/profile_resource.h), before anything reads it, so
// the profile can be changed in a copy of the built program without building it again.
#include "core/setup_state.h"

InstallProfileRecord ProfileStartValues() { return {}; }
