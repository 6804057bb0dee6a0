// The setup program's first step: a product that is not plain ASCII, started on a Windows
// whose ANSI code page is not the product's (base/system_code_page.h), is refused before
// anything is shown or written.
#pragma once

// Shows the box that names both code pages ("Setup", an error icon, OK) and gives false when
// the system cannot hold the product; true otherwise, showing nothing.
bool SystemHoldsProductCodePage();
