/*
 * Runs the pieces through two sums that differ only in their seed and joins the two 64-bit results
 * into 16 bytes. Each sum mixes whole 32-byte stripes into four lanes as they arrive, holds the
 * remainder back for the next piece, and folds lanes, length and remainder together at the end.
 * How a body is cut into pieces therefore does not change its digest.
 */
#include "corvel/core/utils/content_digest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace corvel {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// bits must lie between 1 and 63, since shifting a 64-bit value by 64 is undefined.
constexpr uint64_t rotl(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

uint64_t readWord(const unsigned char* at) {
  uint64_t word;
  // Copied, because the address may not be aligned for a 64-bit read.
  std::memcpy(&word, at, sizeof word);
  return word;  // the machine's own order: the digest is compared only on the machine that made it
}

uint64_t mixLane(uint64_t lane, uint64_t word) { return rotl(lane + word * kPrime2, 31) * kPrime1; }

uint64_t mergeLane(uint64_t sum, uint64_t lane) { return (sum ^ mixLane(0, lane)) * kPrime1 + kPrime4; }

// One 64-bit sum in four lanes of 8 bytes, fed piece by piece; a piece's tail shorter than a
// stripe waits in `pending` for the next piece.
class LaneSum {
 public:
  explicit LaneSum(uint64_t seed)
      : seed_(seed), lanes_{seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1} {}

  void add(const unsigned char* data, size_t size) {
    length_ += size;
    // A waiting tail is filled up first: with 20 bytes pending and a piece of 50, 12 complete the
    // stripe, 32 go through the loop below and 6 wait.
    if (pendingSize_ > 0) {
      const size_t taken = std::min(size, kStripe - pendingSize_);
      std::memcpy(pending_ + pendingSize_, data, taken);
      pendingSize_ += taken;
      data += taken;
      size -= taken;
      if (pendingSize_ < kStripe) return;
      stripe(pending_);
      pendingSize_ = 0;
    }
    while (size >= kStripe) {
      stripe(data);
      data += kStripe;
      size -= kStripe;
    }
    std::memcpy(pending_, data, size);
    pendingSize_ = size;
  }

  uint64_t finish() const {
    uint64_t sum;
    // A body shorter than one stripe never reached the lanes, so it starts from the seed alone.
    if (striped_) {
      sum = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
      for (uint64_t lane : lanes_) sum = mergeLane(sum, lane);
    } else {
      sum = seed_ + kPrime5;
    }
    sum += length_;
    const unsigned char* at = pending_;
    size_t left = pendingSize_;
    // The tail goes in by words and then by bytes: 13 waiting bytes make one word and five single
    // bytes.
    for (; left >= 8; left -= 8, at += 8) sum = rotl(sum ^ mixLane(0, readWord(at)), 27) * kPrime1 + kPrime4;
    for (; left > 0; --left, ++at) sum = rotl(sum ^ (uint64_t(*at) * kPrime5), 11) * kPrime1;
    // The shifts carry high bits down into the low ones, which multiplication alone cannot do.
    sum ^= sum >> 33;
    sum *= kPrime2;
    sum ^= sum >> 29;
    sum *= kPrime3;
    sum ^= sum >> 32;
    return sum;
  }

 private:
  static constexpr size_t kStripe = 32;

  void stripe(const unsigned char* at) {
    striped_ = true;
    for (int i = 0; i < 4; ++i) lanes_[i] = mixLane(lanes_[i], readWord(at + 8 * i));
  }

  uint64_t seed_;
  uint64_t lanes_[4];
  uint64_t length_ = 0;
  bool striped_ = false;
  unsigned char pending_[kStripe] = {};
  size_t pendingSize_ = 0;
};

}  // namespace

QByteArray contentDigest(const QByteArrayList& pieces) {
  LaneSum first(0x436f7276656c3031ULL);
  LaneSum second(0x9b1f5d3a7c2e8f46ULL);
  for (const QByteArray& piece : pieces) {
    const auto* data = reinterpret_cast<const unsigned char*>(piece.constData());
    first.add(data, size_t(piece.size()));
    second.add(data, size_t(piece.size()));
  }
  const uint64_t sums[2] = {first.finish(), second.finish()};
  return QByteArray(reinterpret_cast<const char*>(sums), sizeof sums);
}

QByteArray contentDigest(const QByteArray& bytes) { return contentDigest(QByteArrayList{bytes}); }

}  // namespace corvel
