#include "Days/Worry.hpp"

#include <limits>
#include <stdexcept>

namespace Days::Day11 {

namespace {

// Values cross into GMP through limbs, never through `long`, which is 32 bits on LLP64 targets (64-bit Windows) while
// GMP's limb is 64 bits on every target this builds for: one limb holds the magnitude of any word value.
static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t), "one GMP limb must be a 64-bit word");

constexpr std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// A read-only GMP view of a worry level; a word value is viewed in place,
// without allocating.
class MpzArg {
 public:
  MpzArg(const Worry& w, const mpz_class* big) {
    if (big) {
      p_ = big->get_mpz_t();
      return;
    }
    const std::int64_t v = w.word();
    limb_ = magnitude(v);
    p_ = mpz_roinit_n(view_, &limb_, v < 0 ? -1 : v == 0 ? 0 : 1);
  }
  MpzArg(const MpzArg&) = delete;
  MpzArg& operator=(const MpzArg&) = delete;
  mpz_srcptr get() const { return p_; }

 private:
  mp_limb_t limb_ = 0;
  mpz_t view_;
  mpz_srcptr p_;
};

// Whether v fits a signed 64-bit word: at most one limb, with a magnitude of at most 2^63 - 1 when positive and
// 2^63 when negative.
bool holdsWord(mpz_srcptr v) {
  if (mpz_size(v) > 1) return false;
  const std::uint64_t m = mpz_getlimbn(v, 0);  // 0 when v is 0
  return m <= (mpz_sgn(v) < 0 ? magnitude(std::numeric_limits<std::int64_t>::min())
                              : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// The word value of v, which holdsWord(v). Negation runs on the unsigned magnitude, so -2^63 comes out exact.
std::int64_t wordOf(mpz_srcptr v) {
  const std::uint64_t m = mpz_getlimbn(v, 0);
  return static_cast<std::int64_t>(mpz_sgn(v) < 0 ? 0 - m : m);
}

}  // namespace

Worry::Worry(const mpz_class& v) : Worry(normalised(v)) {}

Worry Worry::normalised(mpz_class v) {
  if (holdsWord(v.get_mpz_t())) return Worry(wordOf(v.get_mpz_t()));
  Worry out;
  out.big_ = std::make_shared<const mpz_class>(std::move(v));
  return out;
}

Worry Worry::fromDecimal(std::string_view digits) { return Worry(mpz_class(std::string(digits), 10)); }

Worry operator+(const Worry& a, const Worry& b) {
  std::int64_t s;
  if (!a.big_ && !b.big_ && !__builtin_add_overflow(a.small_, b.small_, &s)) return Worry(s);
  const MpzArg x(a, a.big_.get()), y(b, b.big_.get());
  mpz_class r;
  mpz_add(r.get_mpz_t(), x.get(), y.get());
  return Worry::normalised(std::move(r));
}

Worry operator*(const Worry& a, const Worry& b) {
  std::int64_t p;
  if (!a.big_ && !b.big_ && !__builtin_mul_overflow(a.small_, b.small_, &p)) return Worry(p);
  const MpzArg x(a, a.big_.get());
  mpz_class r;
  if (&a == &b || (a.big_ && a.big_ == b.big_)) {
    mpz_mul(r.get_mpz_t(), x.get(), x.get());  // the same operand twice: GMP squares
  } else {
    const MpzArg y(b, b.big_.get());
    mpz_mul(r.get_mpz_t(), x.get(), y.get());
  }
  return Worry::normalised(std::move(r));
}

std::int64_t Worry::mod(std::int64_t d) const {
  // d == 0 divides by zero and minInt % -1 overflows; no caller needs a negative divisor.
  if (d <= 0) throw std::invalid_argument("Worry::mod: the divisor must be positive, got " + std::to_string(d));
  if (!big_) {
    const std::int64_t r = small_ % d;
    return r < 0 ? r + d : r;
  }
  // The remainder of the magnitude by a one-limb divisor, without allocating; the floored remainder of a negative
  // value is its complement.
  const mpz_srcptr v = big_->get_mpz_t();
  const auto r = static_cast<std::int64_t>(
      mpn_mod_1(mpz_limbs_read(v), static_cast<mp_size_t>(mpz_size(v)), static_cast<mp_limb_t>(d)));
  return mpz_sgn(v) < 0 && r != 0 ? d - r : r;
}

std::string Worry::decimal() const { return big_ ? big_->get_str(10) : std::to_string(small_); }

bool operator==(const Worry& a, const Worry& b) {
  // Held in normal form: a word value is never big.
  if (!a.big_ && !b.big_) return a.small_ == b.small_;
  if (!a.big_ || !b.big_) return false;
  return *a.big_ == *b.big_;
}

std::strong_ordering operator<=>(const Worry& a, const Worry& b) {
  if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
  const MpzArg x(a, a.big_.get()), y(b, b.big_.get());
  const int c = mpz_cmp(x.get(), y.get());
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace Days::Day11
