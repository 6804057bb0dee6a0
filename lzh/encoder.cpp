#include "lzh/encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "lzh/bit_writer.h"
#include "lzh/match_finder.h"
#include "lzh/model.h"
#include "lzh/parse.h"
#include "lzh/parse_log.h"
#include "lzh/position.h"
#include "lzh/prices.h"

namespace lzh {
namespace {

struct LevelSettings {
  unsigned chainLimit;      // places tried per search
  unsigned skipLength;      // the bytes inside a match this long are not searched
  unsigned allLengthsUpTo;  // longer matches are offered at their whole length only
  std::size_t blockSize;    // bytes parsed together at one set of prices
  bool parseTwice;          // parse again behind a first parse, at its forecast prices
};

constexpr std::size_t kBestBlockSize = 8192;

LevelSettings SettingsOf(EncodeLevel level) {
  if (level == EncodeLevel::kBest) return {512, kMaxMatch, kMaxMatch, kBestBlockSize, true};
  return {10, 6, 4, 4096, false};
}

// How far the first parse runs ahead of the second at --best, in chunks of the log, and how
// much each chunk ahead counts in the forecast: the tree forgets old counts as it goes (it
// halves them at every rebuild), so nearer ones weigh more.
constexpr std::size_t kForecastChunks = 64;
constexpr std::size_t kLookahead = kForecastChunks * ParseLog::kChunkSize;
constexpr double kForecastFading = 20;  // chunks over which a chunk's weight falls by e

std::array<double, kForecastChunks> ForecastWeights() {
  std::array<double, kForecastChunks> weights;
  for (std::size_t j = 0; j < kForecastChunks; ++j) {
    weights[j] = std::exp(-static_cast<double>(j) / kForecastFading);
  }
  return weights;
}

// The offers at the points of one block, from a search of the window. The bytes inside a long
// match rarely start a better one: they are not searched, but the rest of that match is
// offered whole from each of them, at the same position.
class BlockSearch {
 public:
  BlockSearch(MatchFinder& finder, const LevelSettings& settings)
      : finder_(finder),
        settings_(settings),
        begin_(finder.Cursor()),
        available_(finder.End() - begin_) {}

  // Asked for k = 0, 1, ... in order.
  PointOffers At(std::size_t k) {
    const std::size_t at = begin_ + k;
    const std::uint8_t byte = finder_.Data()[at];
    if (at < searchedFrom_) {
      rest_.length = static_cast<std::uint16_t>(searchedFrom_ - at);
      return {byte, 0, &rest_, rest_.length >= kMinMatch ? 1u : 0u};
    }
    const auto maxLength = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, available_ - k));
    const unsigned found = finder_.FindAndInsert(at, maxLength, matches_);
    if (found > 0 && matches_[found - 1].length >= settings_.skipLength) {
      searchedFrom_ = at + matches_[found - 1].length;
      rest_.position = matches_[found - 1].position;
    }
    return {byte, settings_.allLengthsUpTo, matches_, found};
  }

 private:
  MatchFinder& finder_;
  const LevelSettings& settings_;
  const std::size_t begin_;
  const std::size_t available_;
  std::size_t searchedFrom_ = 0;  // the end of the last long match
  Match rest_{0, 0};              // the rest of that match, from the present point
  Match matches_[kMaxMatch];
};

// What --best keeps beside the window: the first parse's counts, which give its prices, and
// its log for the second parse.
struct Forecast {
  SymbolCounts counts;
  ParseLog log;
  std::array<double, kForecastChunks> weights = ForecastWeights();
};
static_assert(kLookahead + 2 * kBestBlockSize + kMaxMatch < ParseLog::kCapacity,
              "the log holds the stretch ahead, the block being recoded and the next one");

std::size_t LengthOf(const std::vector<Step>& steps) {
  std::size_t length = 0;
  for (const Step& step : steps) length += step.Length();
  return length;
}

}  // namespace

// Blocks are parsed from a search of the window as the input arrives. At the default level
// each is coded at once. At --best each is logged instead, and coded by a second parse once
// the first has run kLookahead bytes beyond it (or the input has ended).
class LzhEncoder::Impl {
 public:
  Impl(ByteSink sink, EncodeLevel level)
      : settings_(SettingsOf(level)),
        finder_(settings_.chainLimit),
        parse_(settings_.blockSize),
        output_(std::move(sink)) {
    model_.HuffStart();
    if (settings_.parseTwice) forecast_ = std::make_unique<Forecast>();
  }

  void Write(const std::uint8_t* data, std::size_t size) {
    const std::size_t block = settings_.blockSize;
    while (size > 0) {
      const std::size_t taken = finder_.Append(data, size);
      data += taken;
      size -= taken;
      inputSize_ += taken;
      // A block is parsed once the bytes that its last match and the points inside that
      // match can reach are there, so that no match is cut short by where a Write ended.
      while (finder_.Pending() >= block + 2 * kMaxMatch) SearchBlock(block);
    }
  }

  void Finish() {
    while (finder_.Pending() > 0) {
      SearchBlock(std::min(finder_.Pending(), settings_.blockSize));
    }
    while (forecast_ && coded_ < forecast_->log.End()) RecodeBlock();
    output_.Finish();
  }

  std::uint64_t InputSize() const { return inputSize_; }
  std::uint64_t OutputSize() const { return output_.Written(); }

 private:
  void SearchBlock(std::size_t size);
  void LogBlock(std::size_t size);
  void RecodeBlock();
  void Emit(const std::vector<Step>& steps);

  LevelSettings settings_;
  MatchFinder finder_;
  BlockParse parse_;
  BitWriter output_;
  LzhModel model_;
  std::unique_ptr<Forecast> forecast_;  // at --best only
  std::uint64_t inputSize_ = 0;
  std::uint64_t coded_ = 0;  // input bytes coded into the stream
};

// Parses about `size` bytes from the window's cursor: the last match may run past them.
void LzhEncoder::Impl::SearchBlock(std::size_t size) {
  if (forecast_) {
    LogBlock(size);
    return;
  }
  BlockSearch search(finder_, settings_);
  parse_.SetPrices(TreePrices(model_));
  const std::vector<Step>& steps = parse_.Run(size, [&](std::size_t k) { return search.At(k); });
  const std::size_t end = finder_.Cursor() + LengthOf(steps);
  finder_.InsertUpTo(end);
  finder_.AdvanceTo(end);
  Emit(steps);
}

// The first parse at --best: logs the offers of every point it passes and the symbols it
// chooses, and counts them as the tree would, which gives its prices. The points that its
// last match covers behind the block are searched too, so that the log has every point.
void LzhEncoder::Impl::LogBlock(std::size_t size) {
  ParseLog& log = forecast_->log;
  const std::uint64_t firstPoint = log.End();
  BlockSearch search(finder_, settings_);
  const auto logged = [&](std::size_t k) {
    const PointOffers offers = search.At(k);
    log.Record(offers);
    return offers;
  };
  parse_.SetPrices(forecast_->counts.Prices());
  const std::vector<Step>& steps = parse_.Run(size, logged);
  std::uint64_t at = firstPoint;
  for (const Step& step : steps) {
    log.CountChosen(at, step.Symbol());
    forecast_->counts.Count(step.Symbol());
    at += step.Length();
  }
  for (std::size_t k = size; firstPoint + k < at; ++k) logged(k);
  const std::size_t end = finder_.Cursor() + static_cast<std::size_t>(at - firstPoint);
  finder_.InsertUpTo(end);
  finder_.AdvanceTo(end);
  while (log.End() - coded_ >= kLookahead + settings_.blockSize) RecodeBlock();
}

// The second parse at --best: the next block again, from the logged offers, at prices that
// the first parse's choices in the stretch ahead give; then coded.
void LzhEncoder::Impl::RecodeBlock() {
  ParseLog& log = forecast_->log;
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(settings_.blockSize, log.End() - coded_));
  std::array<double, kSymbolCount> ahead;
  log.CountsAhead(coded_, forecast_->weights, ahead);
  parse_.SetPrices(ForecastPrices(model_, ahead));
  const std::uint64_t begin = coded_;
  const std::vector<Step>& steps =
      parse_.Run(size, [&](std::size_t k) { return log.At(begin + k); });
  Emit(steps);
  coded_ = begin + LengthOf(steps);
  log.DropBefore(coded_);
}

void LzhEncoder::Impl::Emit(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const unsigned symbol = step.Symbol();
    const SymbolCode code = CodeOf(model_, symbol);
    output_.Put(code.bits, code.length);
    model_.HuffUpdate(symbol);
    if (step.Length() > 1) {
      const PositionCode position = CodeOfPosition(step.Position());
      output_.Put(position.bits, position.length);
    }
  }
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
