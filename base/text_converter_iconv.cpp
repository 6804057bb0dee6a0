#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "base/text_converter.h"

namespace {

// One iconv descriptor, closed with its owner.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("this machine cannot convert " + from + " to " + to +
                               ": install the C library's converters (gconv)");
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole input converted, or the offset in bytes at which conversion stopped.
  bool Convert(std::string_view input, std::string& output, std::size_t& failedAt) {
    std::vector<char> in(input.begin(), input.end());
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    std::vector<char> buffer(4 * input.size() + 16);
    output.clear();
    while (inLeft > 0) {
      char* outPointer = buffer.data();
      std::size_t outLeft = buffer.size();
      const std::size_t result = iconv(handle_, &inPointer, &inLeft, &outPointer, &outLeft);
      output.append(buffer.data(), buffer.size() - outLeft);
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        failedAt = static_cast<std::size_t>(inPointer - in.data());
        return false;
      }
    }
    char* outPointer = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(handle_, nullptr, nullptr, &outPointer, &outLeft);  // the end of any shift state
    output.append(buffer.data(), buffer.size() - outLeft);
    return true;
  }

 private:
  iconv_t handle_;
};

}  // namespace

bool ConvertText(std::string_view input, const std::string& to, const std::string& from,
                 std::string& output, std::size_t& failedAt) {
  Converter converter(to, from);
  return converter.Convert(input, output, failedAt);
}
