// What an operation of the file layer that must fail raised: "<code> <message>", or
// "no error" when it did not fail.
#pragma once

#include <string>

#include "core/errors.h"

template <typename Operation>
std::string IoFailureOf(Operation operation) {
  try {
    operation();
  } catch (const EInOutError& error) {
    return std::to_string(error.Code()) + " " + error.Message();
  }
  return "no error";
}
