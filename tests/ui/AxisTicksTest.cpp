/*
 * Runs NiceAxis over a table of data ranges and compares the chosen limits and step with
 * hand-worked values. Beyond the table, each range is held to general rules: the limits enclose
 * the data, at most eight steps fit between them, and the step is 1, 2 or 5 times a power of ten.
 * A second test covers ranges with no usable order or size.
 */
#include "AxisTicks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AxisCase {
    const char* Name;
    double Min, Max;
    double ExpectedMin, ExpectedMax, ExpectedStep;
};

TEST(AxisTicksTest, TicksStandAtOneTwoOrFiveTimesAPowerOfTen) {
    const AxisCase cases[] = {
        // The frequency chart's concentrations up to 1.19 once took ticks at quarters of the maximum.
        {"quarters of 1.19", 0, 1.19, 0, 1.2, 0.2},
        {"percentages", 0, 100, 0, 100, 20},
        {"counts", 0, 37, 0, 40, 5},
        {"small concentrations", 0, 0.0031, 0, 0.0035, 0.0005},
        {"large counts", 0, 123456, 0, 140000, 20000},
        {"not from zero", 0.013, 0.087, 0.01, 0.09, 0.01},
        {"below zero", -3.2, 4.1, -4, 6, 2},
        {"one value", 5, 5, 0, 10, 2},
        {"zero alone", 0, 0, 0, 1, 0.2},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TNiceAxis axis = NiceAxis(c.Min, c.Max);
        EXPECT_NEAR(axis.Min, c.ExpectedMin, 1e-12);
        EXPECT_NEAR(axis.Max, c.ExpectedMax, 1e-9 * std::max(1.0, c.ExpectedMax));
        EXPECT_NEAR(axis.Step, c.ExpectedStep, 1e-12 * std::max(1.0, c.ExpectedStep));
        // Both limits carry a tick, hence the one added: (1.2 - 0) / 0.2 gives 6 steps and 7
        // ticks. Rounding absorbs a quotient such as 5.9999.
        EXPECT_EQ(axis.TickCount, static_cast<int>(std::llround((axis.Max - axis.Min) / axis.Step)) + 1);
        EXPECT_LE(axis.TickCount - 1, 8);
        EXPECT_LE(axis.Min, c.Min);
        EXPECT_GE(axis.Max, c.Max);
        // The step's mantissa is 1, 2 or 5.
        const double mantissa = axis.Step / std::pow(10.0, std::floor(std::log10(axis.Step) + 1e-9));
        // A step of 0.0005 is divided by 1e-4, leaving 5.
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << mantissa;
    }
}

TEST(AxisTicksTest, ARangeThatCannotBeDrawnGivesTheUnitAxis) {
    for (const auto& [min, max] : {std::pair<double, double>{2.0, 1.0}, std::pair<double, double>{0.0, NAN},
                                   std::pair<double, double>{-INFINITY, 1.0}}) {
        const TNiceAxis axis = NiceAxis(min, max);
        EXPECT_EQ(axis.Min, 0);
        EXPECT_EQ(axis.Max, 1);
        EXPECT_EQ(axis.TickCount, 6);
    }
}

} // namespace
