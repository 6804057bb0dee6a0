// Whether a product can be installed on a Windows of another ANSI code page than its own.
//
// The setup program and the uninstaller are ANSI programs, as the products they install: every
// text and name they hand Windows is read in the system's code page. A product whose texts and
// names are all plain ASCII reads the same in every code page and installs anywhere; any
// other needs a system of its own code page, where its names are stored and its texts shown
// as they were written. Elsewhere both programs say so and end before anything is written.
#pragma once

#include <string>

#include "base/code_page.h"
#include "base/records.h"

// True when every text of the profile and every carried name (NonAsciiFileNames, which
// setup-pack measured) is plain ASCII.
bool ProfileIsPlainAscii(const InstallProfileRecord& profile);

// The box's text, plain ASCII English (the product's own words could not be shown), for a
// product of productCodePage started on a system of systemCodePage: which code page the
// product needs, by number and script, and which the system has, and what to do.
std::string ForeignCodePageText(CodePage productCodePage, CodePage systemCodePage);

// True when a product of productCodePage, plain ASCII or not, cannot run on a system of
// systemCodePage.
bool NeedsItsOwnCodePage(bool plainAscii, CodePage productCodePage, CodePage systemCodePage);
