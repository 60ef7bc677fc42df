// Decimal literals to floats: an exact double operation where one gives
// the correctly rounded value, strtod for everything else.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// The powers of ten a double holds exactly (5^22 < 2^53).
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The most digits whose value a uint64_t always holds.
inline constexpr int kMaxExactDigits = 19;

// Narrows a double to float; values beyond the float range become
// infinities rather than undefined conversions.
inline float NarrowToFloat(double value) {
  if (value > FLT_MAX) return HUGE_VALF;
  if (value < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(value);
}

// Sets `*value` to the double nearest digits / 10^fractionDigits, the
// same double strtod gives, when one IEEE division of two exact doubles
// yields it: the digits' value at most 2^53 and at most 22 of them after
// the point. Returns false otherwise. A "-" before the digits negates the
// result: rounding to nearest is symmetric, so strtod gives the same.
inline bool ExactDecimalToDouble(uint64_t digits, int fractionDigits,
                                 double *value) {
  // Wider intermediate precision (x87) would round twice.
  if (FLT_EVAL_METHOD != 0) return false;
  if (digits > (uint64_t{1} << 53) || fractionDigits > 22) return false;
  *value = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
  return true;
}

// The float strtod reads from [begin, end) in the "C" locale, narrowed.
// Hexadecimal prefixes are not honoured: conversion stops at the "x".
float DecimalToFloatByStrtod(const char *begin, const char *end);

// The float of [begin, end) exactly as DecimalToFloatByStrtod gives it;
// a plain decimal (optional sign, digits, optional point and digits) of
// few enough digits converts without strtod.
float DecimalToFloat(const char *begin, const char *end);
