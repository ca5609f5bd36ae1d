#include "DbToolReport.h"

#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "RegistrationSupport.h"
#include "TDACDatabase.h"
#include "TLanguagesManager.h"
#include "TReportRegistration.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace {

struct TReportLine {
    QString FDatabase;
    QString FOutput;
    std::optional<int64_t> FStofID;
    std::optional<std::pair<double, double>> FDepth;
    std::optional<std::pair<int32_t, int32_t>> FYears;
    bool FPeriodAsRegistration = false;
    bool FDepthAsRegistration = false;
    QString FLanguage;
    QDate FToday;
    QString FResources;
};

TReportLine ParseReport(const QStringList& aArguments, const QString& aDefaultResources) {
    TReportLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        const auto next = [&]() { return OptionValue(aArguments, i); };
        const auto integer = [&](const QString& aText) { return WholeNumber(argument, aText); };
        const auto real = [&](const QString& aText) {
            bool ok = false;
            const double value = QLocale::c().toDouble(aText.trimmed(), &ok);
            if (!ok || !std::isfinite(value))
                throw Exception(Format("%s needs a number, not \"%s\"", {argument, aText}));
            return value;
        };
        if (argument == QLatin1String("--stof")) {
            line.FStofID = integer(next());
        } else if (argument == QLatin1String("--depth")) {
            const auto [top, bottom] = SplitRange(argument, next());
            line.FDepth = {real(top), real(bottom)};
        } else if (argument == QLatin1String("--years")) {
            const auto [first, last] = SplitRange(argument, next());
            const qlonglong begin = integer(first), end = integer(last);
            if (begin < 1 || begin > 9999 || end < 1 || end > 9999)
                throw Exception(QStringLiteral("--years needs years from 1 to 9999"));
            line.FYears = {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
        } else if (argument == QLatin1String("--period-as-registration")) {
            line.FPeriodAsRegistration = true;
        } else if (argument == QLatin1String("--depth-as-registration")) {
            line.FDepthAsRegistration = true;
        } else if (argument == QLatin1String("--language")) {
            line.FLanguage = next();
            if (line.FLanguage != QLatin1String("nl") && line.FLanguage != QLatin1String("en"))
                throw Exception(QStringLiteral("--language needs nl or en"));
        } else if (argument == QLatin1String("--today")) {
            const QString text = next();
            line.FToday = QDate::fromString(text, Qt::ISODate);
            if (!line.FToday.isValid())
                throw Exception(Format("--today needs a date YYYY-MM-DD, not \"%s\"", {text}));
        } else if (argument == QLatin1String("--resources")) {
            line.FResources = next();
        } else if (argument.startsWith(QLatin1String("--"))) {
            throw Exception(Format("Unknown option %s", {argument}));
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2)
        throw Exception(QStringLiteral("report needs a database and an output file"));
    line.FDatabase = positional[0];
    line.FOutput = positional[1];
    if (!line.FStofID)
        throw Exception(QStringLiteral("report needs --stof ID"));
    if (!line.FYears)
        throw Exception(QStringLiteral("report needs --years FROM-TO"));
    if (line.FYears->second < line.FYears->first)
        throw Exception(QStringLiteral("--years: the last year lies before the first"));
    if (line.FDepthAsRegistration)
        line.FDepth = {TReportRegistration::FilterDiepteBovenRegistration,
                       TReportRegistration::FilterDiepteOnderRegistration};
    if (!line.FDepth)
        throw Exception(QStringLiteral("report needs --depth TOP-BOTTOM or --depth-as-registration"));
    if (line.FDepth->first < 0 || line.FDepth->second < line.FDepth->first)
        throw Exception(QStringLiteral("--depth needs a top of at least 0 above or at the bottom"));
    return line;
}

} // namespace

int RunReportCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TReportLine line = ParseReport(aArguments, aDefaultResources);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    TDACDatabase& db = session.DB();

    const TRegistrationStof stof = CheckRegistrationStof(&db, *line.FStofID);
    if (!stof.Refusal.isEmpty())
        throw Exception(stof.Refusal);
    TReportRegistration report(&db);
    if (line.FToday.isValid())
        report.SetToday(line.FToday);
    report.Report(line.FOutput, RegistrationReportName(1), *line.FStofID, line.FDepth->first,
                  line.FDepth->second, line.FYears->first, line.FYears->second, line.FPeriodAsRegistration,
                  line.FDepthAsRegistration);
    std::printf("report: %s\n", line.FOutput.toUtf8().constData());
    return 0;
}
