/*
 * Turns the dialog's typed fields into a SerialRun and writes its strings. readSerialFields
 * applies the defaults and limits. For the preview it turns each count refusal into a count of 0
 * instead of throwing, while an octal start that cannot be read throws in both uses. serialString
 * and serialNumberText compute item k directly from the start and step, and serialPreview shows
 * items 0 and count - 1 of that same run.
 */
#include "tools/serial.h"

#include "base/strings.h"
#include "tools/tool_error.h"

namespace tools {

namespace {

std::int32_t orDefault(const std::optional<std::int32_t> &value, std::int32_t fallback)
{
    return value ? *value : fallback;
}

std::int32_t readStart(const SerialFields &fields)
{
    const std::int32_t fallback = 1;
    switch (fields.radix) {
    // Decimal and hexadecimal fall back to 1 for text that is not a number: a start "abc" gives 1
    // with width 3, written "001".
    case Radix::Decimal: return orDefault(parseDecimal(fields.start), fallback);
    case Radix::Hexadecimal: return orDefault(parseHex(fields.start), fallback);
    // Octal has no fallback, because OctToInt throws for a unit other than 0-9.
    case Radix::Octal: return OctToInt(fields.start);
    }
    return fallback;
}

std::int32_t readCount(const SerialFields &fields, SerialUse use)
{
    const std::optional<std::int32_t> count = parseDecimal(fields.count);
    if (fields.start.empty() && !count) {
        // Generation refuses it; the preview shows that nothing is made
        // instead of an error box at every keystroke.
        if (use == SerialUse::Preview)
            return 0;
        throw notAnIntegerError(fields.count);
    }
    // With a start number, an empty or unreadable count makes 1 string.
    return orDefault(count, 1);
}

}  // namespace

SerialRun readSerialFields(const SerialFields &fields, SerialUse use)
{
    SerialRun run;
    run.prefix = fields.prefix;
    run.suffix = fields.suffix;
    run.fixedText = fields.start.empty();
    run.width = static_cast<int>(fields.start.size());
    run.radix = fields.radix;
    if (!run.fixedText)
        run.start = readStart(fields);
    run.step = orDefault(parseDecimal(fields.step), 1);
    run.count = readCount(fields, use);
    // Clearing the count first keeps the preview away from the throw below and skips the range
    // check after it.
    if (use == SerialUse::Preview && run.count > kMaxSerialCount)
        run.count = 0;  // refused when made
    if (run.count > kMaxSerialCount)
        throw ToolError(u"作成数 " + intToDecimal(run.count, 0) + u" は多すぎます。" + intToDecimal(kMaxSerialCount, 0)
                        + u" 以下にしてください");
    // The numbers run from the start to its last one; none may wrap.
    if (!run.fixedText && run.count > 0) {
        // k runs up to count - 1, so start 2147483640 with step 1 and count 16 gives the last
        // number 2147483655, which is beyond INT32_MAX.
        const std::int64_t last = std::int64_t{run.start} + std::int64_t{run.count - 1} * run.step;
        if (last < INT32_MIN || last > INT32_MAX) {
            if (use == SerialUse::Preview)
                run.count = 0;
            else
                throw ToolError(u"最後の連番 " + intToDecimal(run.start, 0) + u" + " + intToDecimal(run.count - 1, 0)
                                + u" × " + intToDecimal(run.step, 0) + u" が 32 ビットの範囲外です");
        }
    }
    return run;
}

std::u16string serialNumberText(const SerialRun &run, std::int32_t k)
{
    // Runs read by readSerialFields never wrap; wrapping here only keeps
    // other runs free of signed overflow.
    const auto value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(run.start) + static_cast<std::uint32_t>(k) * static_cast<std::uint32_t>(run.step));
    switch (run.radix) {
    case Radix::Decimal: return intToDecimal(value, run.width);
    case Radix::Hexadecimal: return intToHex(value, run.width);
    case Radix::Octal: return IntToOct(value, run.width);
    }
    return {};
}

std::u16string serialString(const SerialRun &run, std::int32_t k)
{
    // Fixed text ignores k. upperAscii applies to the prefix and suffix as well, so a typed "ab"
    // shows as "AB".
    if (run.fixedText)
        return base::upperAscii(run.prefix + run.suffix);
    return base::upperAscii(run.prefix + serialNumberText(run, k) + run.suffix);
}

std::u16string serialPreview(const SerialFields &fields)
{
    // The first and the last of the very strings the run makes.
    const SerialRun run = readSerialFields(fields, SerialUse::Preview);
    if (run.count <= 0)
        return {};
    if (run.fixedText)
        return u"[ " + serialString(run, 0) + u" ] x " + intToDecimal(run.count, 0);
    return u"[ " + serialString(run, 0) + u" ] ～ [ " + serialString(run, run.count - 1) + u" ]";
}

}  // namespace tools
