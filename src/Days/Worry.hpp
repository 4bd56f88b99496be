// Worry levels: the exact signed integer of unbounded size, and the residue
// modulo a fixed modulus that the long simulation runs on.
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

// The exact arithmetic of worry levels, in the form the troop builder takes.
struct ExactArithmetic {
  static Worry lift(std::int64_t v) { return Worry(v); }
  static Worry add(const Worry& a, const Worry& b) { return a + b; }
  static Worry multiply(const Worry& a, const Worry& b) { return a * b; }
  static bool divisible(const Worry& a, std::int64_t d) { return a.mod(d) == 0; }
};

// A worry level kept modulo `modulus` (0 <= value < modulus). The modulus
// travels in the operations that make residues, not in the value.
struct Residue {
  std::uint64_t value = 0;
  friend bool operator==(Residue, Residue) = default;
};

// Arithmetic on residues modulo one modulus of at most 2^62.
class ResidueArithmetic {
 public:
  ResidueArithmetic() : ResidueArithmetic(1) {}
  explicit ResidueArithmetic(std::uint64_t modulus);

  std::uint64_t modulus() const { return m_; }
  Residue lift(std::int64_t v) const;
  Residue add(Residue a, Residue b) const {
    std::uint64_t s = a.value + b.value;  // both below 2^62: no overflow
    return Residue{s >= m_ ? s - m_ : s};
  }
  Residue multiply(Residue a, Residue b) const {
    if (small_) return Residue{a.value * b.value % m_};
    return Residue{multiplyWide(a.value, b.value)};
  }
  // Whether the residue's integers are multiples of d; d must divide the modulus.
  static bool divisible(Residue a, std::int64_t d) { return a.value % static_cast<std::uint64_t>(d) == 0; }

 private:
  std::uint64_t multiplyWide(std::uint64_t a, std::uint64_t b) const;

  std::uint64_t m_;
  bool small_;  // products of two residues fit in 64 bits
};

// The arithmetic that belongs to each worry representation.
template <class W>
struct ArithmeticFor;
template <>
struct ArithmeticFor<Worry> {
  using type = ExactArithmetic;
};
template <>
struct ArithmeticFor<Residue> {
  using type = ResidueArithmetic;
};

}  // namespace Days::Day11
