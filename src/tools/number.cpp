/*
 * Reads and writes 32-bit numbers in decimal, hexadecimal and octal, and adds a whole number to
 * one found in a line. addToNumber picks the rule. In decimal it finds a digit run through
 * SplitDigitRun and keeps its width; in hexadecimal and octal it takes a fixed number of last
 * units as an unsigned candidate. Sums are computed in 64 bits and refused with NumberRangeError
 * instead of wrapping. The writers share magnitudeDigits and padded, which pads the digits to a
 * width and puts any minus sign before the padding.
 */
#include "tools/number.h"

#include "base/strings.h"
#include "tools/tool_error.h"

#include <algorithm>
#include <cstdint>

namespace tools {

namespace {

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

int hexValue(char16_t unit)
{
    // -1 marks a unit that is not a hexadecimal digit; IsHexText and parseHex test for it.
    if (isDigit(unit))
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return -1;
}

// Two's complement wrap-around without signed overflow.
std::int32_t wrap(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

std::u16string padded(std::u16string digits, int width, bool negative)
{
    // A width of 0 or less, or digits that are already long enough, add nothing. For example,
    // digits "7" with width 3 and negative give "-007".
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
    if (negative)
        digits.insert(digits.begin(), u'-');
    return digits;
}

// Digits of a magnitude in base 8, 10 or 16; the empty text for 0.
std::u16string magnitudeDigits(std::uint64_t magnitude, std::uint32_t base)
{
    std::u16string digits;
    for (; magnitude != 0; magnitude /= base)
        digits.insert(digits.begin(), u"0123456789ABCDEF"[magnitude % base]);
    return digits;
}

std::uint32_t magnitudeOf(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // The negation is done in unsigned arithmetic, so INT32_MIN gives 0x80000000, a magnitude that
    // no int32 can hold.
    return value < 0 ? 0u - bits : bits;
}

std::optional<std::u16string> addDecimal(std::u16string_view text, const AdditionOptions &options)
{
    DigitSplit split = SplitDigitRun(text, options.fromEnd);
    // A line with no digit has nothing to add to.
    if (split.number.empty())
        return std::nullopt;
    // A run beyond 32 bits cannot be added to, as a sum beyond them
    // cannot be written: both are refused alike.
    const std::optional<std::int32_t> value = parseDecimal(split.number);
    if (!value)
        throw NumberRangeError();
    // In 64 bits, no sum of two int32 values can overflow. The run itself has no sign, because
    // SplitDigitRun leaves a "-" in the head: "a03" with addend -5 gives -2, written "a-02".
    const std::int64_t sum = std::int64_t{*value} + options.addend;
    if (sum < INT32_MIN || sum > INT32_MAX)
        throw NumberRangeError();
    // Padding to the run's length keeps leading zeros: "file09" plus 1 gives "file10", and "a099"
    // plus 1 gives "a100".
    return split.head + intToDecimal(static_cast<std::int32_t>(sum), static_cast<int>(split.number.size()))
           + split.tail;
}

std::optional<std::u16string> addLastDigits(std::u16string_view text, const AdditionOptions &options)
{
    // A digitCount outside 1..8 is clamped, and a text shorter than n becomes the candidate as a
    // whole.
    const std::size_t n = static_cast<std::size_t>(std::clamp(options.digitCount, 1, 8));
    const std::size_t cut = text.size() > n ? text.size() - n : 0;
    const std::u16string_view head = text.substr(0, cut);
    const std::u16string_view candidate = text.substr(cut);
    const bool hex = options.radix == Radix::Hexadecimal;
    // Units are not trimmed here, so a trailing blank makes the candidate fail and the line stays
    // as it is.
    if (hex ? !IsHexText(candidate) : !IsOctText(candidate))
        return std::nullopt;
    // The candidate is an unsigned magnitude of at most 8 digits, so it
    // always reads; the sum has no sign to be written with.
    std::int64_t value = 0;
    for (char16_t unit : candidate)
        value = value * (hex ? 16 : 8) + hexValue(unit);
    const std::int64_t sum = value + options.addend;
    if (sum < 0 || sum > std::int64_t{UINT32_MAX})
        throw NumberRangeError();
    // In hexadecimal with 2 units and addend 1, "ID0F" has the candidate "0F" = 15 and the sum 16,
    // written "ID10". A sum of 0 pads to n zeros, and a sum needing more digits grows past n: "FF"
    // plus 1 gives "100".
    return std::u16string(head)
           + padded(magnitudeDigits(static_cast<std::uint64_t>(sum), hex ? 16 : 8), static_cast<int>(n), false);
}

}  // namespace

NumberRangeError::NumberRangeError() : ToolError(u"数値が 32 ビットの範囲外です")
{}

std::u16string_view radixCaption(Radix radix)
{
    switch (radix) {
    case Radix::Decimal: return u"10進";
    case Radix::Hexadecimal: return u"16進";
    // The octal caption has a leading blank, which makes all three captions three units long.
    case Radix::Octal: return u" 8進";
    }
    return {};
}

DigitSplit SplitDigitRun(std::u16string_view text, bool fromEnd)
{
    const std::u16string_view trimmed = base::trim(text);
    const auto *begin = trimmed.data();
    const auto *end = begin + trimmed.size();
    const auto *runBegin = end;
    const auto *runEnd = end;
    if (!fromEnd) {
        // Going forward, runBegin is the first digit or end, so a text without digits is all head.
        runBegin = std::find_if(begin, end, isDigit);
        runEnd = std::find_if_not(runBegin, end, isDigit);
    } else {
        const auto *p = end;
        // Going backward, the loop skips the trailing non-digits and then the digits before them:
        // "a12b34c" gives "a12b", "34", "c", where the forward search gives "a", "12", "b34c".
        while (p != begin && !isDigit(p[-1]))
            --p;
        runEnd = p;
        while (p != begin && isDigit(p[-1]))
            --p;
        runBegin = p;
        if (runBegin == runEnd)  // no digit: everything is head
            runBegin = runEnd = end;
    }
    return DigitSplit{std::u16string(begin, runBegin), std::u16string(runBegin, runEnd), std::u16string(runEnd, end)};
}

bool IsHexText(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return hexValue(unit) >= 0; });
}

bool IsOctText(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= u'0' && unit <= u'7'; });
}

std::int32_t IntPower(std::int32_t base, std::int32_t exponent)
{
    std::uint32_t result = 1;
    // Unsigned products wrap modulo 2^32 instead of overflowing.
    for (std::int32_t i = 0; i < exponent; ++i)
        result *= static_cast<std::uint32_t>(base);
    return wrap(result);
}

std::int32_t OctToInt(std::u16string_view text)
{
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            throw notAnIntegerError(text.substr(i, 1));
        // Each unit is weighted by a power of 8: "17" gives 8 + 7 = 15, and "19" gives 8 + 9 = 17.
        const auto weight = static_cast<std::uint32_t>(IntPower(8, static_cast<std::int32_t>(text.size() - i - 1)));
        result += static_cast<std::uint32_t>(text[i] - u'0') * weight;
    }
    return wrap(result);
}

std::u16string IntToOct(std::int32_t value, int width)
{
    return padded(magnitudeDigits(magnitudeOf(value), 8), width, value < 0);
}

std::u16string intToDecimal(std::int32_t value, int width)
{
    std::u16string digits = magnitudeDigits(magnitudeOf(value), 10);
    if (digits.empty())
        digits = u"0";
    return padded(std::move(digits), width, value < 0);
}

std::u16string intToHex(std::int32_t value, int width)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string digits;
    // Reading the bits rather than the value makes -1 come out as "FFFFFFFF", with no sign.
    for (auto bits = static_cast<std::uint32_t>(value); bits != 0; bits >>= 4)
        digits.insert(digits.begin(), kDigits[bits & 0xF]);
    if (digits.empty())
        digits = u"0";
    return padded(std::move(digits), width, false);
}

std::optional<std::int32_t> parseDecimal(std::u16string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char16_t unit : text) {
        if (!isDigit(unit))
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(unit - u'0');
        // The loop stops once the magnitude passes 2^31, so the 64-bit value never overflows; the
        // test after it then sees at most 2^31, which only a "-" allows.
        if (magnitude > 0x80000000u)
            return std::nullopt;
    }
    if (!negative && magnitude == 0x80000000u)
        return std::nullopt;
    // The negation is unsigned: for "-5" it gives 2^32 - 5 after the cast, which wrap reads as -5.
    return wrap(static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude));
}

std::optional<std::int32_t> parseHex(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t unit : text) {
        const int digit = hexValue(unit);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Leading zeros are allowed because only the value is bounded, so "000000001" reads as 1.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return wrap(static_cast<std::uint32_t>(value));
}

std::optional<std::u16string> addToNumber(std::u16string_view text, const AdditionOptions &options)
{
    // An addend of 0 returns before any reading, so even a run beyond 32 bits goes unreported
    // then.
    if (options.addend == 0 || base::isBlank(text))
        return std::nullopt;
    if (options.radix == Radix::Decimal)
        return addDecimal(text, options);
    return addLastDigits(text, options);
}

}  // namespace tools
