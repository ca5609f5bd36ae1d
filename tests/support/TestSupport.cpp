/*
 * Sets up the conditions every test runs under and holds the helpers they share. RunAllTests
 * registers a listener that installs new scripted services at each test start, and Scripted finds
 * that same instance through PlatformServices::Get.
 */
#include "TestSupport.h"

#include "Exception.h"
#include "MissingValues.h"
#include "PlatformServices.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace {
// Every test starts with fresh scripted services, so recorded messages never leak between tests.
class FreshPlatformServices : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this before it constructs the fixture, so constructors and SetUp already
    // see the new services.
    void OnTestStart(const ::testing::TestInfo&) override {
        PlatformServices::Install(std::make_unique<ScriptedPlatformServices>());
    }
};
} // namespace

int RunAllTests(int& argc, char** argv) {
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatformServices);
    return RUN_ALL_TESTS();
}

ScriptedPlatformServices& Scripted() {
    auto* scripted = dynamic_cast<ScriptedPlatformServices*>(&PlatformServices::Get());
    // The cast gives null when services of another type are installed; scripted ones then replace
    // them.
    if (!scripted) {
        PlatformServices::Install(std::make_unique<ScriptedPlatformServices>());
        scripted = dynamic_cast<ScriptedPlatformServices*>(&PlatformServices::Get());
    }
    return *scripted;
}

QString SourceDir() {
    const QString fromEnvironment = qEnvironmentVariable("FREATICA_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(FREATICA_SOURCE_DIR_DEFAULT) : fromEnvironment;
}

QString ExceptionMessage(const std::function<void()>& aAction) {
    try {
        aAction();
    } catch (const Exception& e) {
        return e.Message();
    }
    // This failure does not stop the test, so the caller goes on with an empty message. Exceptions
    // of other types pass through uncaught.
    ADD_FAILURE() << "no Exception was raised";
    return QString();
}

double DefinitionPercentile(const std::vector<double>& aSorted, double aPercent) {
    const size_t n = aSorted.size();
    if (n == 0)
        return MissingDouble;
    if (n == 1)
        return aSorted[0];
    const double p = aPercent / 100.0;
    // For 1, 2, 3, 4 at 50 percent, positions 0.125 and 0.375 lie below p, so k is 2 and the
    // result is 2 + 1 * 0.125 / 0.25 = 2.5.
    size_t k = 0; // one-based index of the last position below p
    while (k < n && (static_cast<double>(k) + 0.5) / static_cast<double>(n) < p)
        ++k;
    // Keeps a pair on both sides of k; n is at least 2 here. At 10 percent k goes from 0 to 1, and
    // the line through the first pair extends down to 0.9.
    k = std::clamp<size_t>(k, 1, n - 1);
    const double x1 = (static_cast<double>(k) - 0.5) / static_cast<double>(n);
    const double x2 = (static_cast<double>(k) + 0.5) / static_cast<double>(n);
    return aSorted[k - 1] + (aSorted[k] - aSorted[k - 1]) * (p - x1) / (x2 - x1);
}
