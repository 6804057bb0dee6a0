#include "tools/pack/stamp_messages.h"

#include <optional>

#include "pe/dialog_template.h"
#include "pe/pe_error.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/product_text.h"
#include "tools/pack/stamp.h"

namespace {

using pe::ResourceId;

constexpr std::uint16_t kButtonClass = 0x80;
constexpr std::uint16_t kStaticClass = 0x82;
constexpr std::uint32_t kStaticTypeMask = 0x1F;
constexpr std::uint32_t kLastTextStaticType = 2;  // SS_LEFT, SS_CENTER, SS_RIGHT hold texts
constexpr std::uint16_t kOkId = 1;
constexpr std::uint16_t kCancelId = 2;

struct PageText {
  const char* dialog;
  MessageKey key;
};

const PageText kPageTexts[] = {{"MAIN", MessageKey::kDestinationText},
                               {"GROUP", MessageKey::kGroupText},
                               {"IPROGRESS", MessageKey::kJoiningText},
                               {"PROGRESS", MessageKey::kUnpackingText}};

bool IsTextStatic(const pe::DialogControl& control) {
  return pe::PredefinedClass(control.windowClass) == kStaticClass && !control.text.ordinal &&
         (control.style & kStaticTypeMask) <= kLastTextStaticType;
}

// The key whose text the control takes, if any.
std::optional<MessageKey> KeyOf(const pe::DialogControl& control, MessageKey pageText) {
  if (pe::PredefinedClass(control.windowClass) == kButtonClass) {
    if (control.id == kOkId) return MessageKey::kOkButton;
    if (control.id == kCancelId) return MessageKey::kCancelButton;
    return std::nullopt;
  }
  if (IsTextStatic(control)) return pageText;
  return std::nullopt;
}

void StampControl(pe::DialogControl& control, MessageKey key, const char* dialog,
                  const ProductMessages& messages, const std::string& productName) {
  const auto given = messages.texts.find(key);
  if (given == messages.texts.end()) return;
  const std::string text = FillPlaceholders(given->second, {productName});
  if (!TextFitsControl(text, control.width, control.height, messages.codePage)) {
    throw PackError(messages.Where(key) + ": the " + Row(key).name + " \"" +
                    HostText(text, messages.codePage) + "\" is too long for its " +
                    std::to_string(control.width) + " x " + std::to_string(control.height) +
                    " dialog units in the dialog " + dialog + ": shorten it");
  }
  control.text.text =
      ProductUtf16(text, messages.codePage, messages.Where(key) + ": the " + Row(key).name);
}

void StampDialog(pe::ResourceTree& tree, const PageText& page, const ProductMessages& messages,
                 const std::string& productName) {
  const ResourceId type = ResourceId::Number(pe::kRtDialog);
  const pe::Resource* resource = tree.Find(type, ResourceId::Named(page.dialog));
  if (!resource) return;
  pe::Dialog dialog;
  try {
    dialog = pe::ParseDialog(resource->data);
  } catch (const pe::PeError& error) {
    throw PackError("the dialog " + std::string(page.dialog) +
                    " of the setup program cannot be read: " + error.what());
  }
  for (pe::DialogControl& control : dialog.controls) {
    if (const std::optional<MessageKey> key = KeyOf(control, page.key))
      StampControl(control, *key, page.dialog, messages, productName);
  }
  tree.Put(type, ResourceId::Named(page.dialog), pe::DialogBytes(dialog));
}

}  // namespace

void StampMessages(pe::ResourceTree& tree, const ProductMessages& messages,
                   const std::string& productName) {
  if (messages.Empty()) return;
  const std::string table = MessageTableText(messages.texts);
  if (!table.empty()) {
    tree.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named(kMessagesResourceName),
             pe::Bytes(table.begin(), table.end()));
  }
  for (const PageText& page : kPageTexts) StampDialog(tree, page, messages, productName);
}
