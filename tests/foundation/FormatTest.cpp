/*
 * Runs Format through a table of format strings, arguments and expected texts, one named test per
 * row, then checks the inputs that must raise. The table fixes details that a switch to printf
 * would change, such as uppercase hex, three-digit exponents and rounding of halves.
 */
#include "Format.h"

#include "Exception.h"
#include "TestSupport.h"

#include <cmath>

namespace {

struct FormatCase {
    const char* name;
    QString format;
    std::vector<FormatArg> args;
    QString expected;
};

// GoogleTest finds this overload by argument type and prints the case name on failure instead of
// the raw bytes of the struct.
void PrintTo(const FormatCase& aCase, std::ostream* aStream) {
    *aStream << aCase.name;
}

class FormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCases, GivesExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(c.format, std::span<const FormatArg>(c.args)), c.expected);
}

// Precision on %d is a minimum number of digits without the sign, so -7 with .4 gives -0007.
// Halves round away from zero: 0.125 becomes 0.13 and -0.05 becomes -0.1. %g keeps 15 significant
// digits and drops trailing zeros; 123456789012345 fits and stays plain, while 1e15 needs 16
// digits and becomes 1E15. Row names become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormatCases,
    ::testing::Values(
        FormatCase{"message",
                   "%s.%s : %s (%g).",
                   {"TExportManager", "Op", "Bad depth", -2.5},
                   "TExportManager.Op : Bad depth (-2.5)."},
        FormatCase{"zeroPaddedInt", "%s_Tmp_%.10d.tmp", {"prog", 12345}, "prog_Tmp_0000012345.tmp"},
        FormatCase{"dateParts", "%.4d%.2d%.2d", {2024, 3, 5}, "20240305"},
        FormatCase{"starWidth", "[%*s]", {5, "ab"}, "[   ab]"},
        FormatCase{"leftAlign", "[%-6d]", {42}, "[42    ]"}, FormatCase{"width6", "%6d", {42}, "    42"},
        FormatCase{"negativeZeroPadded", "%.4d", {-7}, "-0007"},
        FormatCase{"int64", "%d", {static_cast<long long>(9000000000LL)}, "9000000000"},
        FormatCase{"percent", "%d%%", {50}, "50%"}, FormatCase{"hex", "%x", {255}, "FF"},
        FormatCase{"index", "%1:s %0:s", {"a", "b"}, "b a"},
        FormatCase{"truncatedText", "%.3s", {"abcdef"}, "abc"},
        FormatCase{"fixedDefault", "%f", {2.0}, "2.00"},
        FormatCase{"fixedHalfAwayFromZero", "%.2f", {0.125}, "0.13"},
        FormatCase{"fixedNegative", "%.1f", {-0.05}, "-0.1"},
        FormatCase{"fixedRoundsToZero", "%.1f", {0.04}, "0.0"},
        FormatCase{"number", "%n", {1234567.891}, "1,234,567.89"},
        FormatCase{"numberNoDecimals", "%.0n", {999.5}, "1,000"},
        FormatCase{"scientific", "%e", {-1234.5}, "-1.23450000000000E+003"},
        FormatCase{"scientificWidth", "%22e", {0.001}, " 1.00000000000000E-003"},
        FormatCase{"gTenth", "%g", {0.1}, "0.1"}, FormatCase{"gSum", "%g", {0.1 + 0.2}, "0.3"},
        FormatCase{"gInteger", "%g", {2.0}, "2"},
        FormatCase{"gLarge", "%g", {123456789012345.0}, "123456789012345"},
        FormatCase{"gTooLarge", "%g", {1e15}, "1E15"}, FormatCase{"gSmallPlain", "%g", {0.00001}, "0.00001"},
        FormatCase{"gSmallScientific", "%g", {0.0000015}, "1.5E-6"}, FormatCase{"gZero", "%g", {0.0}, "0"},
        FormatCase{"gNegative", "%g", {-12.5}, "-12.5"}, FormatCase{"gIntegerArgument", "%g", {3}, "3"},
        FormatCase{"gFifteenDigits", "%g", {1.0 / 3.0}, "0.333333333333333"},
        FormatCase{"gMissing", "%g", {0x1p-1021}, "4.4501477170144E-308"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(Format, WrongArgumentKindOrCountRaises) {
    // A double is not cut down to fit %d, although the table above shows that %g accepts an
    // integer.
    EXPECT_THROW(Format("%d", {1.5}), Exception);
    EXPECT_THROW(Format("%f", {"x"}), Exception);
    // The second %s has no argument left.
    EXPECT_THROW(Format("%s %s", {"x"}), Exception);
    EXPECT_THROW(Format("%q", {1}), Exception);
    EXPECT_THROW(Format("abc%", {}), Exception);
}

} // namespace
