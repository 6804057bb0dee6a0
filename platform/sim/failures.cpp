/*
 * Decides whether a simulated operation fails: Check counts the call under its operation name,
 * then lets the first injected rule that matches and is not used up give the result.
 */
#include "platform/sim/failures.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sim {
namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

bool Matches(const FailureRule& rule, std::string_view operation, std::string_view path) {
  return rule.operation == operation &&
         (rule.pathContains.empty() || ContainsIgnoringCase(path, rule.pathContains));
}

bool Exhausted(const FailureRule& rule, int matchedCalls) {
  // With succeedFirst 1 and failCount 2, calls 2 and 3 fail; matchedCalls is then 3 and call 4
  // passes on to the later rules. kForever is negative, so it is tested separately.
  return rule.failCount != Failures::kForever && matchedCalls >= rule.succeedFirst + rule.failCount;
}

}  // namespace

void Failures::Inject(FailureRule rule) { rules_.push_back(ActiveRule{std::move(rule), 0}); }

void Failures::Clear() {
  rules_.clear();
  failedCalls_ = 0;
}

int Failures::Calls(std::string_view operation) const {
  const auto found = calls_.find(operation);
  return found == calls_.end() ? 0 : found->second;
}

winapi::DWORD Failures::Check(std::string_view operation, std::string_view path) {
  const auto counted = calls_.find(operation);
  if (counted == calls_.end()) {
    calls_.emplace(std::string(operation), 1);
  } else {
    ++counted->second;
  }
  for (ActiveRule& active : rules_) {
    if (!Matches(active.rule, operation, path) || Exhausted(active.rule, active.matchedCalls)) {
      continue;
    }
    ++active.matchedCalls;
    // A call let through here has still used this rule, and the rules after it do not count it.
    if (active.matchedCalls <= active.rule.succeedFirst) return winapi::ERROR_SUCCESS;
    ++failedCalls_;
    return active.rule.error;
  }
  return winapi::ERROR_SUCCESS;
}

}  // namespace sim
