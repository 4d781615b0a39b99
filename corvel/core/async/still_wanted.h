#pragma once
// Whether a list load's answer may still change stored tables: only while it is the newest load
// started of its list. The holder hands its load this question; the store step asks it right
// before writing, with no await in between, so no newer load can start between the answer and
// the write and an overtaken answer changes nothing on disk.

#include <functional>
#include <utility>

namespace corvel {

class StillWanted {
 public:
  // Always wanted: a load that nothing can overtake (a caller outside the list holders).
  StillWanted() = default;
  explicit StillWanted(std::function<bool()> ask) : ask_(std::move(ask)) {}

  bool operator()() const { return !ask_ || ask_(); }

 private:
  std::function<bool()> ask_;
};

}  // namespace corvel
