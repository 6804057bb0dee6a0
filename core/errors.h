// The errors that end the setup program through its top-level error report.
//
// Nothing between the failing operation and the entry point catches them: the entry point
// shows "Exception <class> in module <program> at <address>.\n<message>" and exits with 1.
// Each error carries the name of its class as the report shows it, its message and the code
// address where it was raised.
#pragma once

#include <exception>
#include <string>
#include <utility>

class SetupError : public std::exception {
 public:
  SetupError(std::string message, const void* address)
      : message_(std::move(message)), address_(address) {}

  // The class name the report shows, for example "EInOutError".
  virtual const char* ClassName() const noexcept = 0;
  const std::string& Message() const noexcept { return message_; }
  // Code address of the failure: where the raising function was called from.
  const void* Address() const noexcept { return address_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  const void* address_;
};

// A failed operation of the file layer; Code() is the I/O error code (the system's error
// code, or 100 for a short read and 101 for a short write).
class EInOutError : public SetupError {
 public:
  EInOutError(int code, std::string message, const void* address)
      : SetupError(std::move(message), address), code_(code) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// A registry key that cannot be created or a value that cannot be written.
class ERegistryException : public SetupError {
 public:
  using SetupError::SetupError;
  const char* ClassName() const noexcept override { return "ERegistryException"; }
};

// The LZH decoder could not obtain or release its tables.
class ElzhException : public SetupError {
 public:
  using SetupError::SetupError;
  const char* ClassName() const noexcept override { return "ElzhException"; }
};

// The address the calling function will return to: the code address of a failure, when
// called from a raising function that is not inlined.
#define SETUP_CALLER_ADDRESS() __builtin_extract_return_addr(__builtin_return_address(0))
