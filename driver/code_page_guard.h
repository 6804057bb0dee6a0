// The setup program's first step: a product that is not plain ASCII, started on a Windows
// whose ANSI code page is not the product's (base/system_code_page.h), is refused before
// anything is shown or written.
#pragma once

// When the system cannot hold the product: logs the text that names both code pages as an
// error (core/run_log.h), shows it in a box ("Setup", an error icon, OK) unless silent, and
// gives false. Otherwise true, showing nothing.
bool SystemHoldsProductCodePage(bool silent);
