/*
 * Fixes the values and rules that other code builds on: the numbers that stand for missing data,
 * the life cycle of a Singleton, and the day numbers used for dates. A small service class made
 * for the test stands in for a real singleton.
 */
#include "DateTimeUtils.h"
#include "Exception.h"
#include "MissingValues.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <cmath>
#include <cstring>

namespace {

TEST(MissingValues, SentinelsHaveTheDocumentedValues) {
    EXPECT_EQ(MissingDouble, std::ldexp(1.0, -1021));
    EXPECT_EQ(std::memcmp(&MissingDouble, &MissingDateTime, sizeof(double)), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(MissingInteger, -2147483647 - 1);
    EXPECT_EQ(MissingInt64, static_cast<int64_t>(-9223372036854775807LL - 1));
    EXPECT_TRUE(IsMissingDouble(MissingDouble));
    EXPECT_FALSE(IsMissingDouble(0.0));
    EXPECT_FALSE(IsMissingDouble(MissingDouble * 2));
    EXPECT_TRUE(IsMissingInteger(MissingInteger));
    EXPECT_FALSE(IsMissingInt64(0));
}

class TDummyService : public Singleton<TDummyService> {
    // The base class needs this to reach the private constructor and destructor, which keep other
    // code from creating or deleting the service directly.
    friend class Singleton<TDummyService>;

public:
    static constexpr const char* ClassName = "TDummyService";
    int Value;

private:
    explicit TDummyService(int aValue) : Value(aValue) {}
    ~TDummyService() = default;
};

TEST(Singleton, LifecycleAndMessages) {
    EXPECT_FALSE(TDummyService::Created());
    EXPECT_EQ(ExceptionMessage([] { TDummyService::GetSingleton(); }),
              "Error: Object not created, use TDummyService.CreateSingleton.");
    TDummyService::DestroySingleton(); // without an instance: nothing happens
    TDummyService::CreateSingleton(7);
    EXPECT_TRUE(TDummyService::Created());
    EXPECT_EQ(TDummyService::GetSingleton().Value, 7);
    // The refused second creation must leave the first object untouched, so Value is still 7
    // below.
    EXPECT_EQ(ExceptionMessage([] { TDummyService::CreateSingleton(8); }),
              "Error: Object already created, use TDummyService.GetSingleton.");
    EXPECT_EQ(TDummyService::GetSingleton().Value, 7);
    TDummyService::DestroySingleton();
    EXPECT_FALSE(TDummyService::Created());
    static_assert(!std::is_constructible_v<TDummyService, int>, "direct Create must not compile");
    static_assert(!std::is_destructible_v<TDummyService>, "direct Destroy must not compile");
}

TEST(DateTimeUtils, DayNumbersRoundTrip) {
    // Days count from 30 December 1899, and the fraction is the time of day, so noon adds 0.5.
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    EXPECT_DOUBLE_EQ(DateTimeFromQDateTime(noon), 45356.5);
    EXPECT_EQ(QDateTimeFromDateTime(45356.5), noon);
    EXPECT_FALSE(QDateTimeFromDateTime(MissingDateTime).isValid());
    EXPECT_TRUE(IsMissingDateTime(DateTimeFromQDateTime(QDateTime())));
}

} // namespace
