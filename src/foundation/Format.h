#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <span>

// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Kind { Integer, Unsigned, Float, Text };

    FormatArg(int aValue) : FKind(Kind::Integer), FInt(aValue) {}
    FormatArg(long aValue) : FKind(Kind::Integer), FInt(aValue) {}
    FormatArg(long long aValue) : FKind(Kind::Integer), FInt(aValue) {}
    FormatArg(unsigned aValue) : FKind(Kind::Unsigned), FUInt(aValue) {}
    FormatArg(unsigned long aValue) : FKind(Kind::Unsigned), FUInt(aValue) {}
    FormatArg(unsigned long long aValue) : FKind(Kind::Unsigned), FUInt(aValue) {}
    FormatArg(double aValue) : FKind(Kind::Float), FFloat(aValue) {}
    FormatArg(float aValue) : FKind(Kind::Float), FFloat(aValue) {}
    FormatArg(const QString& aValue) : FKind(Kind::Text), FText(aValue) {}
    FormatArg(const char* aValue) : FKind(Kind::Text), FText(QString::fromUtf8(aValue)) {}
    FormatArg(QChar aValue) : FKind(Kind::Text), FText(aValue) {}
    FormatArg(bool) = delete;
    FormatArg(const void*) = delete;

    Kind GetKind() const { return FKind; }
    int64_t Int() const { return FInt; }
    uint64_t UInt() const { return FUInt; }
    double Float() const { return FFloat; }
    const QString& Text() const { return FText; }

private:
    Kind FKind;
    int64_t FInt = 0;
    uint64_t FUInt = 0;
    double FFloat = 0.0;
    QString FText;
};

// printf-style formatting with the forms the system's messages use:
//   %[index:][-][width][.precision]type with width and precision also as "*",
//   types d u x (integers; precision = minimum digits), e f g n (floats), s (text, precision = maximum
//   length) and %%. The decimal separator is "." and the thousands separator "," (for %n).
//   %g is the general form: up to 15 significant digits (or the precision), trailing zeros removed,
//   plain notation for magnitudes from 0.00001 below 10^15, else scientific ("1.5E-7", "2E20").
//   %e is scientific with 15 significant digits and an exponent of sign and at least three digits.
// An invalid format or an argument of the wrong kind raises Exception.
QString Format(const QString& aFormat, std::initializer_list<FormatArg> aArgs);
QString Format(const QString& aFormat, std::span<const FormatArg> aArgs);
inline QString Format(const QString& aFormat) {
    return Format(aFormat, std::initializer_list<FormatArg>{});
}

// The general text of a value as Format("%g") writes it.
QString FloatToStrG(double aValue, int aPrecision = 15);
