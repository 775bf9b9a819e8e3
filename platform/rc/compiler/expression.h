// Constant expressions of RC source and #if lines: numbers (decimal, hex,
// octal, with U/L suffixes), names of #defines, casts such as (ULONG) or
// (PCSZ)(uintptr_t) that the platform's headers use, and the C operators.
// Values are 32 bits, two's complement; < > / % >> work on them as signed.
#pragma once

#include <cstdint>

#include "rc/compiler/token_stream.h"

namespace pm::rc {

enum class ExprMode {
    value,     // RC statements: an unknown name is an error
    condition  // #if: defined(X) works and an unknown name is 0
};

// Reads one expression from the stream and answers its value; stops at the
// first token that cannot continue it. Throws CompileError.
std::uint32_t evaluate(TokenStream& in, ExprMode mode = ExprMode::value);

// The value of a number as written ("0x80000000UL", "12"), or throws
// CompileError "bad number" at the token.
std::uint32_t number_value(const Token& t);

}  // namespace pm::rc
