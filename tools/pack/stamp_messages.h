// Stamping a product's own words (tools/pack/product_messages.h) into the setup program or
// the uninstaller: the texts the program shows from its table go into the resource RCDATA
// "MESSAGES" (base/message_table.h); the buttons' captions (OkButton, CancelButton: the
// buttons of id 1 and 2) and the pages' static texts (DestinationText in MAIN, GroupText in
// GROUP, JoiningText in IPROGRESS, UnpackingText in PROGRESS; %1 the product's name) go into
// the dialog templates, as UTF-16, each checked against its control as the product's name is
// (TextFitsControl). A product without [Messages] changes nothing, so its setup program
// stays byte for byte as setup-pack wrote it before.
#pragma once

#include <string>

#include "pe/resource_tree.h"
#include "tools/pack/product_messages.h"

// Throws PackError "<project>:<line>: ..." for a text too long for its control, or a dialog
// that cannot be read.
void StampMessages(pe::ResourceTree& tree, const ProductMessages& messages,
                   const std::string& productName);
