// The decoder's two blocks, the ring and the tree, for the time of one decoding.
#pragma once

#include <cstdint>

#include "lzh/decoder.h"
#include "lzh/model.h"

namespace lzh {

// The ring and the tree, obtained at construction and released by Release() or, when an
// exception is on its way out, silently by the destructor.
class Tables {
 public:
  // Throws DecoderError "LZH : Cannot get memory for dictionary tables" when either block
  // cannot be obtained (the other is released first).
  explicit Tables(const MemoryFacility& memory);
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  ~Tables() {
    if (ring_) ReleaseBoth();
  }

  // Throws DecoderError "LZH : Error freeing memory for dictionary tables" when the facility
  // reports a failed release.
  void Release();

  std::uint8_t* Ring() { return ring_; }
  LzhModel& Model() { return *model_; }

 private:
  bool ReleaseBoth();

  const MemoryFacility& memory_;
  std::uint8_t* ring_ = nullptr;
  LzhModel* model_ = nullptr;
};

}  // namespace lzh
