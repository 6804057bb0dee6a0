// The table of the program's own words (base/message_table.h) as setup-pack stamps it: the
// resource RCDATA "MESSAGES" of the running program, read once at start-up.
#pragma once

#include "base/message_table.h"

// The running program's table: its MESSAGES resource over the defaults, or the defaults alone
// when it carries none (as every setup program that setup-pack stamped without [Messages]).
// Throws MessageTableError, naming the program and the resource, for one that cannot be read.
MessageTable LoadMessageTable();
