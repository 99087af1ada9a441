#pragma once

// What a field holds, by its column's type on the server: whole numbers
// (integer types), decimals (numeric and float, which arrive as exact text), or
// anything else (texts, dates, flags, calculated fields).
enum class TFieldKind { Other, Integer, Decimal };
