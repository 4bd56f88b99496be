// The worry level: an exact signed integer of unbounded size.
#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Days::Day11 {

// An exact signed integer of any size. A value that fits in one signed 64-bit
// word is held and computed in that word; only a value beyond it lives in a
// GMP integer, shared between copies and never changed once made.
class Worry {
 public:
  Worry(std::int64_t v = 0) : small_(v) {}
  explicit Worry(const mpz_class& v);
  // Decimal digits with an optional leading '-'.
  static Worry fromDecimal(std::string_view digits);

  friend Worry operator+(const Worry& a, const Worry& b);
  friend Worry operator*(const Worry& a, const Worry& b);
  Worry squared() const { return *this * *this; }

  // The floored remainder by a positive divisor: always in 0 .. d-1. Throws std::invalid_argument when d <= 0.
  std::int64_t mod(std::int64_t d) const;

  bool fitsWord() const { return !big_; }
  std::int64_t word() const { return small_; }  // the value, when fitsWord()
  std::string decimal() const;

  friend bool operator==(const Worry& a, const Worry& b);
  friend std::strong_ordering operator<=>(const Worry& a, const Worry& b);

 private:
  static Worry normalised(mpz_class v);

  std::int64_t small_ = 0;
  std::shared_ptr<const mpz_class> big_;  // set exactly when the value needs more than a word
};

}  // namespace Days::Day11
