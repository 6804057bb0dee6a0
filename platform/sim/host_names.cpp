#include "platform/sim/host_names.h"

#include "base/text_conversion.h"

namespace sim {

std::optional<std::string> HostNameOf(const std::string& windowsName, CodePage codePage) {
  if (IsPlainAscii(windowsName)) return windowsName;
  try {
    return CodePageToUtf8(windowsName, codePage);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

std::optional<std::string> WindowsNameOf(const std::string& hostName, CodePage codePage) {
  if (IsPlainAscii(hostName)) return hostName;
  try {
    return Utf8ToCodePage(hostName, codePage);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

}  // namespace sim
