// The one error of the image library: what() says what is wrong with the input and, where
// there is one, what to do instead.
#pragma once

#include <stdexcept>

namespace pe {

class PeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pe
