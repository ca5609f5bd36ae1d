#include "DbToolSession.h"

#include "AppSettings.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"

#include <QRegularExpression>

TDbToolSession::TDbToolSession(const QString& aDatabase, const QString& aResources, const QString& aLanguage,
                               const QString& aEngineConfig) {
    try {
        TVersionInfo::CreateSingleton();
        TDACDatabaseConnection::CreateSingleton();
        TLanguagesManager& languages =
            TLanguagesManager::CreateSingleton(QStringLiteral("Orvalis\\freatica-dbtool"),
                                               aResources + QStringLiteral("/Freatica_Languages.txt"));
        QString language = aLanguage == QLatin1String("nl") ? languages.GetLanguageByIndex(0)
                           : aLanguage == QLatin1String("en")
                               ? languages.GetLanguageByIndex(1)
                               : AppSettings::ReadString(AppSettings::KeyLanguage);
        if (language.isEmpty() || !languages.GetLanguages().contains(language, Qt::CaseInsensitive))
            language = languages.GetLanguageByIndex(0);
        languages.SetLanguage(language);

        TDACDatabase& db = DB();
        db.SetConnectionConfig(aEngineConfig);
        db.Connect(dtDBXFirebirdEmbedded, aDatabase, aDatabase, QStringLiteral("SYSDBA"),
                   QString::fromLatin1(AppSettings::DefaultDbPassword), false, QString());
        db.SetServerBoolTrue(QStringLiteral("Y"));
        db.SetServerBoolFalse(QStringLiteral("N"));
        CreateRecordSetDefinitions(db.DBType());
        FOpen = true;
        TdcsProductGroep::CreateSingleton(&db);
        TdcsStof::CreateSingleton(&db);
    } catch (...) {
        Close();
        throw;
    }
}

TDbToolSession::~TDbToolSession() {
    Close();
}

void TDbToolSession::Close() {
    if (FOpen) {
        TdcsStof::DestroySingleton();
        TdcsProductGroep::DestroySingleton();
        DestroyRecordSetDefinitions();
        FOpen = false;
    }
    TLanguagesManager::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
}

TDACDatabase& TDbToolSession::DB() const {
    return *TDACDatabaseConnection::GetSingleton().DACDatabase();
}

TLanguagesManager& TDbToolSession::Languages() const {
    return TLanguagesManager::GetSingleton();
}

std::pair<QString, QString> SplitRange(const QString& aOption, const QString& aText) {
    static const QRegularExpression range(QStringLiteral("^\\s*(-?[^-]+?)\\s*-\\s*(-?[^-]+?)\\s*$"));
    const QRegularExpressionMatch match = range.match(aText);
    if (!match.hasMatch())
        throw Exception(Format("%s needs a range FROM-TO, not \"%s\"", {aOption, aText}));
    return {match.captured(1), match.captured(2)};
}

QString OptionValue(const QStringList& aArguments, qsizetype& aIndex) {
    if (aIndex + 1 >= aArguments.size())
        throw Exception(Format("%s needs a value", {aArguments[aIndex]}));
    return aArguments[++aIndex];
}

void TDbToolSession::RequireStof(int64_t aStofID) const {
    const std::unique_ptr<TDACQuery> query = DB().OpenQuery(
        Format("SELECT COUNT(*) FROM STOF WHERE STOFID=%d", {static_cast<long long>(aStofID)}));
    if (query->ValInt64(0) == 0)
        throw Exception(Format("Substance %d is not in the database", {static_cast<long long>(aStofID)}));
}

qlonglong WholeNumber(const QString& aOption, const QString& aText) {
    bool ok = false;
    const qlonglong value = aText.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(Format("%s needs a whole number, not \"%s\"", {aOption, aText}));
    return value;
}
