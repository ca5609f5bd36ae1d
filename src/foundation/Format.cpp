/*
 * Builds text from a format string and typed arguments in one pass from left to right. Literal
 * characters are copied; a percent sign starts a specifier of the form
 * [index:][-][width][.precision]type, which takes the next argument. Fractional values are first
 * split into 17 decimal digits and an exponent, and rounding and layout then work on those digits
 * as text, with a fixed point and comma. A malformed specifier, a missing argument or one of the
 * wrong kind raises an exception, so no partial text is returned.
 */
#include "Format.h"

#include "Exception.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

[[noreturn]] void RaiseInvalid(const QString& aFormat) {
    throw Exception(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(aFormat));
}

// The decimal digits of a finite, non-zero value: 17 significant digits and the decimal exponent of the
// first one, so that value = 0.d1d2d3... * 10^(exponent + 1).
struct DecimalDigits {
    // The first digit is not zero as ToDigits delivers it; the position of the decimal point
    // follows from exponent alone.
    std::string digits; // without sign or separator
    int exponent = 0;   // exponent of the first digit
    bool negative = false;
};

// Lets snprintf do the exact conversion and takes its text apart. 1234.5 prints as
// 1.2345000000000000e+03, which gives the digits 12345000000000000 and exponent 3. The value must
// be finite, because the text for infinity or NaN has no such form.
DecimalDigits ToDigits(double aValue) {
    DecimalDigits result;
    result.negative = std::signbit(aValue);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(aValue));
    // buffer: d.dddddddddddddddde[+-]xx
    std::string text(buffer);
    const auto ePos = text.find('e');
    // Joins the digit before the point with those between the point and the e.
    result.digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    result.exponent = std::stoi(text.substr(ePos + 1));
    return result;
}

// Rounds to aCount significant digits, halves away from zero, on the decimal digits (as the
// conversion of a decimal text would), so 0.125 to two decimals is 0.13.
void RoundDigits(DecimalDigits& aDigits, int aCount) {
    // With no digit to drop there is nothing to round; a count of zero or less is left to the
    // caller.
    if (aCount <= 0 || static_cast<size_t>(aCount) >= aDigits.digits.size())
        return;
    // The first dropped digit alone decides. The sign is kept apart, so rounding up always means
    // away from zero.
    const bool roundUp = aDigits.digits[aCount] >= '5';
    aDigits.digits.resize(aCount);
    if (roundUp) {
        int i = aCount - 1;
        // Carries through trailing nines: 1299 becomes 1300 when rounded up.
        while (i >= 0 && aDigits.digits[i] == '9') {
            aDigits.digits[i] = '0';
            --i;
        }
        // All kept digits were nines: 999 has become 000, turns into 1000 and is cut back to 100.
        // The exponent grows by one to make up for the dropped zero, and the number of digits
        // stays the same.
        if (i < 0) {
            aDigits.digits.insert(aDigits.digits.begin(), '1');
            aDigits.digits.pop_back();
            aDigits.exponent += 1;
        } else {
            aDigits.digits[i] += 1;
        }
    }
    if (aDigits.digits.empty()) {
        aDigits.digits = "0";
    }
}

bool AllZero(const std::string& aDigits) {
    return aDigits.find_first_not_of('0') == std::string::npos;
}

// Expects bare digits without a sign. A comma goes in wherever the count of digits still to come
// is a multiple of three: 1234567 gets one before the 2 and one before the 5. The test for i > 0
// prevents a leading comma in 123456.
QString GroupThousands(const QString& aIntegerPart) {
    QString result;
    const int n = aIntegerPart.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += QLatin1Char(',');
        result += aIntegerPart[i];
    }
    return result;
}

// Fixed notation with aDecimals decimals; thousands separators when asked.
QString FixedText(double aValue, int aDecimals, bool aThousands) {
    if (!std::isfinite(aValue))
        return std::isnan(aValue) ? QStringLiteral("NAN")
                                  : (aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // The result starts as zero with aDecimals zeros, and stays so for 0 and for values that round
    // to nothing.
    QString integerPart = QStringLiteral("0");
    QString fraction(aDecimals, QLatin1Char('0'));
    bool negative = false;
    if (aValue != 0.0) {
        DecimalDigits d = ToDigits(aValue);
        // Significant digits kept: those before the point plus the decimals.
        const int keep = d.exponent + 1 + aDecimals;
        // For 1234.567 and two decimals, exponent 3 gives keep 6: the digits 123456 round to
        // 123457 and become 1234.57. With 0.0004 keep is -1, so even the first digit lies too far
        // right to round up.
        if (keep < 0) {
            // Far below the last decimal: zero.
        } else {
            if (keep == 0) {
                // Only the rounding of the first digit decides.
                if (d.digits[0] >= '5') {
                    // 0.006 with two decimals has exponent -3 and keep 0. Its 6 rounds up to a
                    // single 1 one place further left, exponent -2, which gives 0.01.
                    d.digits = "1";
                    d.exponent += 1;
                } else {
                    d.digits = "0";
                }
            } else {
                RoundDigits(d, keep);
            }
            // The sign is taken over only when a digit other than zero is left, so -0.004 with two
            // decimals gives 0.00 and not -0.00.
            if (!AllZero(d.digits)) {
                negative = d.negative;
                // Lay the digits out around the point.
                std::string all;
                // Without digits before the point, zeros fill the gap: 0.0456 with three decimals
                // has digits 46 and intDigits -1, so all becomes 0046 and is split after its first
                // character into 0.046.
                const int intDigits = d.exponent + 1;
                if (intDigits <= 0)
                    all = std::string(1, '0') + std::string(-intDigits, '0') + d.digits;
                else
                    all = d.digits;
                const int pointPos = intDigits <= 0 ? 1 : intDigits;
                // Digits can be short after a carry or when more than 17 are asked for: 9.996 with
                // two decimals rounds to 100 with two integer digits and needs one more zero for
                // 10.00.
                while (static_cast<int>(all.size()) < pointPos + aDecimals)
                    all.push_back('0');
                integerPart = QString::fromStdString(all.substr(0, pointPos));
                fraction = QString::fromStdString(all.substr(pointPos, aDecimals));
                // Drop leading zeros of the integer part but keep one.
                while (integerPart.size() > 1 && integerPart[0] == QLatin1Char('0'))
                    integerPart.remove(0, 1);
            }
        }
    }
    // Grouping comes before the sign is added, since the minus would be counted as a digit.
    if (aThousands)
        integerPart = GroupThousands(integerPart);
    QString result = negative ? QStringLiteral("-") : QString();
    result += integerPart;
    if (aDecimals > 0)
        result += QLatin1Char('.') + fraction;
    return result;
}

QString ScientificText(double aValue, int aPrecision) {
    if (!std::isfinite(aValue))
        return std::isnan(aValue) ? QStringLiteral("NAN")
                                  : (aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // aPrecision counts all significant digits, including the one before the point, and is held
    // between 1 and the 17 that ToDigits delivers.
    if (aPrecision < 1)
        aPrecision = 1;
    if (aPrecision > 17)
        aPrecision = 17;
    DecimalDigits d;
    // Zero has no first significant digit, so its digits are set directly; three digits give
    // 0.00E+000.
    if (aValue == 0.0) {
        d.digits = std::string(aPrecision, '0');
        d.exponent = 0;
    } else {
        d = ToDigits(aValue);
        RoundDigits(d, aPrecision);
        while (static_cast<int>(d.digits.size()) < aPrecision)
            d.digits.push_back('0');
    }
    QString result = d.negative && aValue != 0.0 ? QStringLiteral("-") : QString();
    result += QLatin1Char(d.digits[0]);
    if (aPrecision > 1)
        result += QLatin1Char('.') + QString::fromStdString(d.digits.substr(1));
    result += QLatin1Char('E');
    result += d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The exponent has at least three digits: 1234.5 with precision 3 gives 1.23E+003.
    result += QString::number(std::abs(d.exponent)).rightJustified(3, QLatin1Char('0'));
    return result;
}

} // namespace

// Gives the shortest text at the asked precision: rounds, drops trailing zeros, then chooses plain
// or exponent notation. A precision outside 1 to 17 falls back to 15, at which 0.1 loses the stray
// last digit of its 17-digit form and reads 0.1 again.
QString FloatToStrG(double aValue, int aPrecision) {
    if (!std::isfinite(aValue))
        return std::isnan(aValue) ? QStringLiteral("NAN")
                                  : (aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (aValue == 0.0)
        return QStringLiteral("0");
    if (aPrecision < 1 || aPrecision > 17)
        aPrecision = 15;
    DecimalDigits d = ToDigits(aValue);
    RoundDigits(d, aPrecision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    QString result = d.negative ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(aValue);
    // Plain notation covers values from 0.00001 up to 15 integer digits. The exponent is read
    // after rounding, so 999999999999999.9 at precision 15 carries to 16 integer digits and
    // becomes 1E15, while 0.000005 becomes 5E-6.
    const bool plain = magnitude >= 0.00001 && d.exponent < 15;
    const std::string& digits = d.digits;
    if (plain) {
        if (d.exponent < 0) {
            result += QStringLiteral("0.") + QString(-d.exponent - 1, QLatin1Char('0')) +
                      QString::fromStdString(digits);
        } else {
            const int intDigits = d.exponent + 1;
            std::string intPart = digits.substr(0, std::min<size_t>(intDigits, digits.size()));
            // Puts back the integer zeros that were stripped: 1500000 has digits 15 and exponent
            // 6, hence five zeros are added.
            while (static_cast<int>(intPart.size()) < intDigits)
                intPart.push_back('0');
            result += QString::fromStdString(intPart);
            if (static_cast<int>(digits.size()) > intDigits)
                result += QLatin1Char('.') + QString::fromStdString(digits.substr(intDigits));
        }
    } else {
        result += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            result += QLatin1Char('.') + QString::fromStdString(digits.substr(1));
        result += QLatin1Char('E') + QString::number(d.exponent);
    }
    return result;
}

QString Format(const QString& aFormat, std::initializer_list<FormatArg> aArgs) {
    // The span only points at the list's elements, which stay alive until this call returns.
    return Format(aFormat, std::span<const FormatArg>(aArgs.begin(), aArgs.size()));
}

QString Format(const QString& aFormat, std::span<const FormatArg> aArgs) {
    QString result;
    result.reserve(aFormat.size() + 16 * static_cast<int>(aArgs.size()));
    size_t argIndex = 0;
    const int n = aFormat.size();
    // Moves argIndex on with each argument taken. Running past the end raises, whereas arguments
    // left over are ignored.
    auto nextArg = [&]() -> const FormatArg& {
        if (argIndex >= aArgs.size())
            RaiseInvalid(aFormat);
        return aArgs[argIndex++];
    };
    // Reads a width, precision or index at i and moves i past it. A star takes the value from the
    // next argument, so it uses one up ahead of the value to be printed: "%*d" needs the width
    // first. Returns false when there is no number.
    auto readNumber = [&](int& i, int& value) -> bool {
        if (i < n && aFormat[i] == QLatin1Char('*')) {
            const FormatArg& a = nextArg();
            if (a.GetKind() != FormatArg::Kind::Integer && a.GetKind() != FormatArg::Kind::Unsigned)
                RaiseInvalid(aFormat);
            value = static_cast<int>(a.Int() + static_cast<int64_t>(a.UInt()));
            ++i;
            return true;
        }
        const int start = i;
        value = 0;
        while (i < n && aFormat[i].isDigit()) {
            value = value * 10 + aFormat[i].digitValue();
            ++i;
        }
        return i > start;
    };

    for (int i = 0; i < n; ++i) {
        const QChar c = aFormat[i];
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        // A percent sign at the very end has no type and raises; a doubled one prints a single
        // percent sign and uses no argument.
        ++i;
        if (i >= n)
            RaiseInvalid(aFormat);
        if (aFormat[i] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            continue;
        }
        // Optional "index:".
        {
            int j = i;
            int index = 0;
            // Looks ahead with j, so that in "%5d" the 5 is read again as a width when no colon
            // follows. The digit test comes first because a star would already use up an argument
            // here.
            if (j < n && aFormat[j].isDigit() && readNumber(j, index) && j < n &&
                aFormat[j] == QLatin1Char(':')) {
                // Indexes count from 0, and later specifiers go on from there: "%1:s %s" prints
                // arguments 1 and 2. An index that is too large raises when the argument is
                // fetched.
                argIndex = static_cast<size_t>(index);
                i = j + 1;
            }
        }
        bool leftAlign = false;
        if (i < n && aFormat[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = -1;
        {
            int value = 0;
            if (readNumber(i, value))
                width = value;
        }
        // -1 means that no precision was given, and each type then uses its own default. A point
        // without a number means precision 0.
        int precision = -1;
        if (i < n && aFormat[i] == QLatin1Char('.')) {
            ++i;
            int value = 0;
            if (!readNumber(i, value))
                value = 0;
            precision = value;
        }
        if (i >= n)
            RaiseInvalid(aFormat);
        // The type letter may be in either case, so "%D" works like "%d".
        const QChar type = aFormat[i].toLower();
        const FormatArg& arg = nextArg();
        QString text;
        const bool isInteger =
            arg.GetKind() == FormatArg::Kind::Integer || arg.GetKind() == FormatArg::Kind::Unsigned;
        // Lets the floating types accept integers too, so "%f" with 3 prints 3.00; a text argument
        // raises.
        auto asDouble = [&]() -> double {
            switch (arg.GetKind()) {
            case FormatArg::Kind::Float:
                return arg.Float();
            case FormatArg::Kind::Integer:
                return static_cast<double>(arg.Int());
            case FormatArg::Kind::Unsigned:
                return static_cast<double>(arg.UInt());
            default:
                RaiseInvalid(aFormat);
            }
        };
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            if (!isInteger)
                RaiseInvalid(aFormat);
            bool negative = false;
            QString digits;
            if (type == QLatin1Char('x')) {
                // Hexadecimal shows the 64-bit pattern without a sign, so -1 prints as sixteen F.
                const uint64_t bits = arg.GetKind() == FormatArg::Kind::Unsigned
                                          ? arg.UInt()
                                          : static_cast<uint64_t>(arg.Int());
                digits = QString::number(static_cast<qulonglong>(bits), 16).toUpper();
            } else if (arg.GetKind() == FormatArg::Kind::Unsigned) {
                digits = QString::number(static_cast<qulonglong>(arg.UInt()));
            } else if (type == QLatin1Char('u')) {
                // A signed argument is reduced to its low 32 bits, so -1 prints as 4294967295.
                digits = QString::number(static_cast<qulonglong>(static_cast<uint32_t>(arg.Int())));
            } else {
                const int64_t v = arg.Int();
                negative = v < 0;
                // Negates in unsigned arithmetic, because the smallest int64_t has no positive
                // counterpart; its magnitude 9223372036854775808 still fits into uint64_t.
                digits = QString::number(static_cast<qulonglong>(negative ? -(static_cast<uint64_t>(v)) : v));
            }
            // For integers the precision is a minimum number of digits, filled before the sign is
            // added: "%.3d" with -7 gives -007.
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = negative ? QStringLiteral("-") + digits : digits;
            break;
        }
        case 'e':
            text = ScientificText(asDouble(), precision < 0 ? 15 : precision);
            break;
        case 'f':
            text = FixedText(asDouble(), precision < 0 ? 2 : std::min(precision, 18), false);
            break;
        case 'n':
            text = FixedText(asDouble(), precision < 0 ? 2 : std::min(precision, 18), true);
            break;
        case 'g':
            text = FloatToStrG(asDouble(), precision < 0 ? 15 : precision);
            break;
        case 's':
            // This type takes an argument of whatever kind and writes numbers in their general
            // form.
            if (arg.GetKind() == FormatArg::Kind::Text)
                text = arg.Text();
            else if (arg.GetKind() == FormatArg::Kind::Float)
                text = FloatToStrG(arg.Float());
            else if (arg.GetKind() == FormatArg::Kind::Unsigned)
                text = QString::number(static_cast<qulonglong>(arg.UInt()));
            else
                text = QString::number(static_cast<qlonglong>(arg.Int()));
            // For text the precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
            break;
        default:
            RaiseInvalid(aFormat);
        }
        // The width only pads with spaces, on the left unless a minus was given, and never cuts.
        // The -1 for no width is below every length.
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
    }
    return result;
}
