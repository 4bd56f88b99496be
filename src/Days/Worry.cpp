#include "Days/Worry.hpp"

#include <stdexcept>

namespace Days::Day11 {

namespace {

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t), "one GMP limb must be a 64-bit word");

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
    limb_ = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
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

}  // namespace

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed long must be a 64-bit word");

Worry::Worry(const mpz_class& v) : Worry(normalised(v)) {}

Worry Worry::normalised(mpz_class v) {
  if (mpz_fits_slong_p(v.get_mpz_t())) return Worry(static_cast<std::int64_t>(mpz_get_si(v.get_mpz_t())));
  Worry out;
  out.big_ = std::make_shared<const mpz_class>(std::move(v));
  return out;
}

Worry Worry::fromDecimal(std::string_view digits) { return Worry(mpz_class(std::string(digits), 10)); }

mpz_class Worry::toMpz() const {
  const MpzArg x(*this, big_.get());
  return mpz_class(x.get());
}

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
  if (!big_) {
    const std::int64_t r = small_ % d;
    return r < 0 ? r + d : r;
  }
  // Floored division rounds towards minus infinity: the remainder takes the
  // divisor's sign, so it is never negative here.
  return static_cast<std::int64_t>(mpz_fdiv_ui(big_->get_mpz_t(), static_cast<unsigned long>(d)));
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

ResidueArithmetic::ResidueArithmetic(std::uint64_t modulus)
    : m_(modulus), small_(modulus <= (std::uint64_t{1} << 32)) {
  if (modulus == 0 || modulus > (std::uint64_t{1} << 62)) throw std::invalid_argument("residue modulus out of range");
}

Residue ResidueArithmetic::lift(std::int64_t v) const {
  const auto m = static_cast<std::int64_t>(m_);
  const std::int64_t r = v % m;
  return Residue{static_cast<std::uint64_t>(r < 0 ? r + m : r)};
}

std::uint64_t ResidueArithmetic::multiplyWide(std::uint64_t a, std::uint64_t b) const {
  __extension__ typedef unsigned __int128 Wide;
  return static_cast<std::uint64_t>(static_cast<Wide>(a) * b % m_);
}

}  // namespace Days::Day11
