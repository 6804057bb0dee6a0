/*
 * Defines the two shared records; InstallProfile starts from ProfileStartValues().
 */
#include "core/setup_state.h"

InstallProfileRecord InstallProfile = ProfileStartValues();
SetupStateRecord SetupState;
