#include "payload/lzh_encoder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "payload/lzh_bit_writer.h"
#include "payload/lzh_match_finder.h"
#include "payload/lzh_model.h"
#include "payload/lzh_position.h"

namespace lzh {
namespace {

constexpr std::size_t kBlockSize = 1 << 12;  // bytes parsed together at one set of prices

struct LevelSettings {
  unsigned chain_limit;  // places tried per search
  unsigned skip_length;  // the bytes inside a match this long are not searched
  unsigned all_lengths_up_to;  // longer matches are offered at their whole length only
};

LevelSettings SettingsOf(EncodeLevel level) {
  if (level == EncodeLevel::kBest) return {256, kMaxMatch, kMaxMatch};
  return {10, 6, 4};
}

std::uint32_t PositionCost(unsigned position) { return CodeOfPosition(position).length * 16u; }

// What the parse chose to end at one point of the block: a literal (length 1) or a match.
// Packed into one number with the cost (sixteenths of a bit) on top, so that keeping the
// cheaper of two ways is a plain minimum, which compiles without a branch: the parse makes
// that choice several times per byte, and its outcome is as good as random. The length is
// held as its distance from kMaxMatch, so that of two ways at the same cost the one whose last
// step is longer is kept: fewer symbols for the same bits, which leaves slightly smaller
// streams.
class Step {
 public:
  static constexpr Step Unreached() { return Step(~std::uint32_t{0}, 0, 0); }
  constexpr Step(std::uint32_t cost, unsigned length, unsigned position)
      : packed_(std::uint64_t{cost} << 32 | (kMaxMatch - length) << 16 | position) {}

  // This step (of a symbol, with position 0) taken from a point reached at `cost`, the copy
  // coming from `position`.
  Step From(std::uint32_t cost, unsigned position = 0) const {
    return Step(packed_ + (std::uint64_t{cost} << 32) + position);
  }

  std::uint32_t Cost() const { return static_cast<std::uint32_t>(packed_ >> 32); }
  unsigned Length() const { return kMaxMatch - static_cast<std::uint16_t>(packed_ >> 16); }
  unsigned Position() const { return static_cast<std::uint16_t>(packed_); }
  bool Reached() const { return Length() != 0; }

  // Keeps the cheaper of this way and `other`.
  void Offer(Step other) { packed_ = std::min(packed_, other.packed_); }

 private:
  explicit constexpr Step(std::uint64_t packed) : packed_(packed) {}
  std::uint64_t packed_;
};

}  // namespace

class LzhEncoder::Impl {
 public:
  Impl(ByteSink sink, EncodeLevel level)
      : settings_(SettingsOf(level)), finder_(settings_.chain_limit), output_(std::move(sink)) {
    model_.HuffStart();
  }

  void Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const std::size_t taken = finder_.Append(data, size);
      data += taken;
      size -= taken;
      input_size_ += taken;
      while (finder_.Pending() >= kBlockSize + kMaxMatch) CodeBlock(kBlockSize);
    }
  }

  void Finish() {
    while (finder_.Pending() > 0) CodeBlock(std::min(finder_.Pending(), kBlockSize));
    output_.Finish();
  }

  std::uint64_t InputSize() const { return input_size_; }
  std::uint64_t OutputSize() const { return output_.Written(); }

 private:
  void CodeBlock(std::size_t size);
  void PriceSymbols();
  void Parse(std::size_t begin, std::size_t size);
  void Relax(std::size_t k, std::uint32_t here, const Match* matches, unsigned found);
  std::size_t ChooseEnd(std::size_t size) const;
  void TraceBack(std::size_t end);
  void Emit(std::size_t begin);
  void PutSymbol(unsigned symbol);

  LevelSettings settings_;
  MatchFinder finder_;
  BitWriter output_;
  LzhModel model_;
  std::uint64_t input_size_ = 0;
  // Each symbol as the step it makes from a point of cost 0: its price in sixteenths of a bit
  // and its length. A match's position is added where the match is offered.
  std::vector<Step> symbol_step_ = std::vector<Step>(kSymbolCount, Step::Unreached());
  std::vector<Step> steps_ = std::vector<Step>(kBlockSize + kMaxMatch, Step::Unreached());
  std::vector<Step> chosen_;
};

// Codes about `size` bytes from the cursor: the last match may run past them.
void LzhEncoder::Impl::CodeBlock(std::size_t size) {
  const std::size_t begin = finder_.Cursor();
  PriceSymbols();
  Parse(begin, size);
  const std::size_t end = ChooseEnd(size);
  TraceBack(end);
  finder_.InsertUpTo(begin + end);
  Emit(begin);
  finder_.AdvanceTo(begin + end);
}


// Prices of the symbols in sixteenths of a bit: the mean of their code lengths in the present
// tree and of the information their counts give (-log2 of count / total). The first is what
// the next symbol costs, the second follows better where the tree is heading.
void LzhEncoder::Impl::PriceSymbols() {
  std::uint8_t lengths[kSymbolCount];
  CodeLengths(model_, lengths);
  const double total = model_.Freq[kRoot];
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    const double information = std::log2(total / model_.Freq[model_.LeafSlot(s)]);
    const auto cost = static_cast<std::uint32_t>((information + lengths[s]) * 8 + 0.5);
    symbol_step_[s] = Step(cost, s < kFirstMatchSymbol ? 1 : MatchLength(s), 0);
  }
}

// The cheapest way through the block as literals and matches, at the prices of its start.
// steps_[k] is the best way found to reach k bytes into the block; matches that start in the
// block may end up to 59 bytes behind it.
void LzhEncoder::Impl::Parse(std::size_t begin, std::size_t size) {
  const std::uint8_t* data = finder_.Data();
  const std::size_t available = finder_.End() - begin;
  std::fill(steps_.begin(), steps_.begin() + size + kMaxMatch, Step::Unreached());
  steps_[0] = Step(0, 0, 0);
  Match matches[kMaxMatch];
  // The last long match found ends at searched_from; its copy comes from long_position.
  std::size_t searched_from = 0;
  unsigned long_position = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const std::size_t at = begin + k;
    const std::uint32_t here = steps_[k].Cost();
    steps_[k + 1].Offer(symbol_step_[data[at]].From(here));
    if (at < searched_from) {
      // The bytes inside a long match rarely start a better one: they are not searched, but
      // the rest of that match is offered whole from each of them, at the same position.
      const unsigned rest = static_cast<unsigned>(searched_from - at);
      if (rest >= kMinMatch) {
        steps_[k + rest].Offer(symbol_step_[MatchSymbol(rest)].From(
            here + PositionCost(long_position), long_position));
      }
      continue;
    }
    const unsigned max_length =
        static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, available - k));
    const unsigned found = finder_.FindAndInsert(at, max_length, matches);
    Relax(k, here, matches, found);
    if (found > 0 && matches[found - 1].length >= settings_.skip_length) {
      searched_from = at + matches[found - 1].length;
      long_position = matches[found - 1].position;
    }
  }
}

// Offers the ways to go on from k bytes into the block with the matches found there, each
// length at the price of the nearest match that reaches it (the matches come in increasing
// length, each the nearest of its length, and nearer positions never cost more). Lengths
// above all_lengths_up_to are offered only as some match's whole length: the parse rarely
// gains by cutting a long match short, and skipping them saves most of the work.
void LzhEncoder::Impl::Relax(std::size_t k, std::uint32_t here, const Match* matches,
                             unsigned found) {
  unsigned length = kMinMatch;
  for (unsigned m = 0; m < found; ++m) {
    const unsigned position = matches[m].position;
    const std::uint32_t base = here + PositionCost(position);
    const unsigned longest = matches[m].length;
    for (; length <= longest; ++length) {
      if (length > settings_.all_lengths_up_to) length = longest;
      steps_[k + length].Offer(symbol_step_[MatchSymbol(length)].From(base, position));
    }
  }
}

// Where the block's parse ends: at its size or behind it, where a match that starts inside
// reaches. Bytes covered behind the size are weighed at the block's average price.
std::size_t LzhEncoder::Impl::ChooseEnd(std::size_t size) const {
  const double per_byte = static_cast<double>(steps_[size].Cost()) / static_cast<double>(size);
  std::size_t best = size;
  double best_cost = steps_[size].Cost();
  for (std::size_t t = size + 1; t < size + kMaxMatch; ++t) {
    if (!steps_[t].Reached()) continue;
    const double cost = steps_[t].Cost() - per_byte * static_cast<double>(t - size);
    if (cost <= best_cost) {
      best = t;
      best_cost = cost;
    }
  }
  return best;
}

// The steps of the cheapest way to `end`, in order.
void LzhEncoder::Impl::TraceBack(std::size_t end) {
  chosen_.clear();
  for (std::size_t k = end; k > 0; k -= steps_[k].Length()) chosen_.push_back(steps_[k]);
  std::reverse(chosen_.begin(), chosen_.end());
}

void LzhEncoder::Impl::Emit(std::size_t begin) {
  const std::uint8_t* data = finder_.Data() + begin;
  for (auto step = chosen_.begin(); step != chosen_.end(); ++step) {
    if (step->Length() == 1) {
      PutSymbol(*data);
    } else {
      PutSymbol(MatchSymbol(step->Length()));
      const PositionCode code = CodeOfPosition(step->Position());
      output_.Put(code.bits, code.length);
    }
    data += step->Length();
  }
}

void LzhEncoder::Impl::PutSymbol(unsigned symbol) {
  const SymbolCode code = CodeOf(model_, symbol);
  output_.Put(code.bits, code.length);
  model_.HuffUpdate(symbol);
}

LzhEncoder::LzhEncoder(ByteSink sink, EncodeLevel level)
    : impl_(std::make_unique<Impl>(std::move(sink), level)) {}
LzhEncoder::~LzhEncoder() = default;
void LzhEncoder::Write(const std::uint8_t* data, std::size_t size) { impl_->Write(data, size); }
void LzhEncoder::Finish() { impl_->Finish(); }
std::uint64_t LzhEncoder::InputSize() const { return impl_->InputSize(); }
std::uint64_t LzhEncoder::OutputSize() const { return impl_->OutputSize(); }

void LzhEncodeAll(const std::uint8_t* data, std::size_t size, const ByteSink& sink,
                  EncodeLevel level) {
  LzhEncoder encoder(sink, level);
  encoder.Write(data, size);
  encoder.Finish();
}

}  // namespace lzh
