// Machine-integer arithmetic that wraps: sums, differences, products and
// negations of signed integers taken modulo 2^N, as two's complement does.
// Done on the unsigned type of the same width, so it is defined behaviour
// in C++ whatever the data model.
#pragma once

#include <type_traits>

namespace plix {

template <class T>
concept WrappingInteger = std::is_integral_v<T> && std::is_signed_v<T>;

template <WrappingInteger T>
constexpr T wrappingAdd(T x, T y) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(x) + static_cast<U>(y)));
}

template <WrappingInteger T>
constexpr T wrappingSubtract(T x, T y) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(x) - static_cast<U>(y)));
}

template <WrappingInteger T>
constexpr T wrappingMultiply(T x, T y) {
  using U = std::make_unsigned_t<T>;
  // Promoted to unsigned int at least, so a narrow type cannot overflow int.
  using Wide = std::common_type_t<U, unsigned>;
  return static_cast<T>(static_cast<U>(static_cast<Wide>(static_cast<U>(x)) * static_cast<Wide>(static_cast<U>(y))));
}

template <WrappingInteger T>
constexpr T wrappingNegate(T x) {
  return wrappingSubtract(T{0}, x);
}

}  // namespace plix
