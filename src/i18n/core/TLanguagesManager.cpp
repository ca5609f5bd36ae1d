/*
 * Loads a table of texts, one row per ID and one column per language, and answers look-ups from
 * it. The constructor reads and checks the whole file before it chooses a language, because that
 * choice searches the names in the header line. A look-up goes from the normalised ID through a
 * hash to a row, and then to the column of the current language, which is the calling thread's own
 * setting or else the manager's. IDs that miss gather in a list until LogNotFoundToFile appends
 * them to a file.
 */
#include "TLanguagesManager.h"

#include "AppSettings.h"
#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TLineParse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Columns are separated by commas and spaces; a text holding either is quoted, and runs of separators
// count as one, so an empty text must be written as "".
QStringList SplitColumns(TLineParse& aParser, const QString& aLine) {
    aParser.SetLine(aLine);
    QStringList columns;
    for (int i = 0; i < aParser.Count(); ++i)
        columns.append(aParser.GetWord(i).trimmed());
    return columns;
}

// Prefers the system's text for aErrorCode; with code 0 the system gave no reason, so Qt's own
// description of the file error is used.
[[noreturn]] void RaiseFileAccess(const QString& aPath, const char* aMethod, const QFile& aFile,
                                  int aErrorCode) {
    const QString systemText =
        aErrorCode != 0 ? QString::fromLocal8Bit(std::strerror(aErrorCode)) : aFile.errorString();
    throw Exception(Format("Cannot access file \"%s\" from %s.%s.\r\r(SystemText=\"%s\", ErrorCode=%d)",
                           {aPath, "TLanguagesManager", aMethod, systemText, aErrorCode}));
}

QStringList ReadLines(const QString& aFilePath) {
    if (!QFileInfo::exists(aFilePath))
        // There is no embedded copy of the texts to fall back on.
        throw Exception(Format("Resource %s not found: the language file \"%s\" does not exist.",
                               {"appLanguages", aFilePath}));
    QFile file(aFilePath);
    // Cleared first, so that a value left by an earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileAccess(aFilePath, "Create", file, errno);
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    // The pair goes first: replacing single returns before it would turn each "\r\n" into two line
    // ends and put an empty line after every row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ProgramBaseName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

bool IsBlankElement(const QString& aElement) {
    return aElement.trimmed().isEmpty();
}

// Read only while a manager is being constructed, so it has to be set before that.
QString RunLanguage;

} // namespace

void TLanguagesManager::SetRunLanguage(const QString& aLanguage) {
    RunLanguage = aLanguage;
}

QString TLanguagesManager::DefaultLanguageFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(ProgramBaseName() + "_Languages.txt");
}

TLanguagesManager::TLanguagesManager(const QString& aRegistrySubKey, const QString& aFilePath)
    : FRegistrySubKey(aRegistrySubKey.isEmpty() ? ProgramBaseName() : aRegistrySubKey),
      FFilePath(aFilePath.isEmpty() ? DefaultLanguageFilePath() : aFilePath) {
    Load(ReadLines(FFilePath));
    ChooseStoredLanguage();
}

void TLanguagesManager::Load(const QStringList& aLines) {
    const QString noInformation = QStringLiteral("No language resource information found");
    // At least a header line and one row of texts are needed.
    if (aLines.size() < 2)
        throw Exception(noInformation);

    TLineParse parser;
    parser.SetSeparators(QStringLiteral(", "));
    parser.SetQuoteChar(QStringLiteral("\""));

    const QStringList header = SplitColumns(parser, aLines[0]);
    if (header.size() < 2)
        throw Exception(noInformation);
    // The first header column stands above the IDs and names no language, so it is dropped.
    FLanguages = header.mid(1);

    // The ID plus one text per language: a header of three columns gives two languages and rows of
    // three.
    const int expected = static_cast<int>(FLanguages.size()) + 1;
    FData.reserve(aLines.size() - 1);
    for (int i = 1; i < aLines.size(); ++i) {
        const int lineNumber = i + 1;
        QStringList columns = SplitColumns(parser, aLines[i]);
        if (columns.size() != expected)
            throw Exception(
                Format("Wrong number of columns in language resource, expecting %d, found %d, on line %d.",
                       {expected, static_cast<int>(columns.size()), lineNumber}));
        if (columns[0].isEmpty())
            throw Exception(Format("%s.%s : ID empty.", {ClassName, "LocateIDUntilRowIndex"}));
        // SplitColumns has trimmed the ID already; with the upper case this is the same form
        // LocateRow searches for. IDs that differ only in case are therefore duplicates.
        const QString key = columns[0].toUpper();
        if (FRowIndex.contains(key))
            throw Exception(Format("Duplicate ID entry in language resource (%s), on line %d.",
                                   {columns[0], lineNumber}));
        columns[0] = key;
        // Taken before the row is added, so the size is the index the row is about to get: 0 for
        // the first.
        FRowIndex.insert(key, static_cast<int>(FData.size()));
        FData.push_back(std::move(columns));
    }
}

// Tries the run language, then the stored one, then the first of the file. A run language the file
// does not have falls through to the stored choice instead of raising.
void TLanguagesManager::ChooseStoredLanguage() {
    for (int i = 0; i < FLanguages.size() && !RunLanguage.isEmpty(); ++i) {
        if (FLanguages[i].compare(RunLanguage, Qt::CaseInsensitive) == 0) {
            FLanguageIndex = i;
            return;
        }
    }
    const QString stored = ReadStoredLanguage();
    if (!stored.isEmpty()) {
        for (int i = 0; i < FLanguages.size(); ++i) {
            if (FLanguages[i].compare(stored, Qt::CaseInsensitive) == 0) {
                FLanguageIndex = i;
                return;
            }
        }
    }
    // Reached when nothing is stored or the stored name is not in this file; the first language
    // then replaces it in the settings. Load guarantees that there is one.
    FLanguageIndex = 0;
    WriteStoredLanguage(FLanguages[0]);
}

namespace {
// The sub-path "Organisation\Application" names the per-user settings store; the application's own
// path is the store of AppSettings.
QSettings OpenSettingsFor(const QString& aSubKey) {
    // Either slash separates, and empty parts are skipped, so a leading or doubled slash does no
    // harm.
    const QStringList parts =
        aSubKey.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts[0] == QLatin1String(AppSettings::Organisation) &&
        parts.mid(1).join('/') == QLatin1String(AppSettings::Application))
        return AppSettings::Open();
    // "A\B\C" gives organisation "A" and application "B/C"; "A" alone serves as both; a path
    // without parts uses the program name for both.
    const QString organisation = parts.isEmpty() ? ProgramBaseName() : parts[0];
    const QString application = parts.size() >= 2 ? parts.mid(1).join('/') : organisation;
    return QSettings(QSettings::UserScope, organisation, application);
}
} // namespace

QString TLanguagesManager::ReadStoredLanguage() const {
    return OpenSettingsFor(FRegistrySubKey).value(QString::fromLatin1(AppSettings::KeyLanguage)).toString();
}

void TLanguagesManager::WriteStoredLanguage(const QString& aLanguage) const {
    QSettings settings = OpenSettingsFor(FRegistrySubKey);
    settings.setValue(QString::fromLatin1(AppSettings::KeyLanguage), aLanguage);
    // Writes the choice out now instead of leaving it to a later moment.
    settings.sync();
}

// Gives the row index in FData, or -1 for an unknown ID.
int TLanguagesManager::LocateRow(const QString& aID) const {
    return FRowIndex.value(aID.trimmed().toUpper(), -1);
}

// One blank element rejects the whole ID, so {"A", ""} raises instead of searching for "A.".
// aMethod puts the public caller's name in the message.
QString TLanguagesManager::JoinID(const QStringList& aID, const char* aMethod) {
    if (aID.isEmpty() || std::any_of(aID.begin(), aID.end(), IsBlankElement))
        throw Exception(Format("%s.%s : ID empty.", {ClassName, aMethod}));
    return aID.join(QLatin1Char('.'));
}

QString TLanguagesManager::GetText(const QString& aID) {
    if (aID.trimmed().isEmpty())
        throw Exception(Format("%s.%s : ID empty.", {ClassName, "GetText"}));
    const int row = LocateRow(aID);
    // Column 0 holds the ID, so language 0 is in column 1. This path takes no lock: the rows do
    // not change after loading.
    if (row >= 0)
        return FData[row][LanguageIndex() + 1];
    // Held over both the search and the append; otherwise two threads missing the same ID could
    // each find it unknown and add it twice.
    const std::lock_guard<std::mutex> lock(FNotFoundLock);
    const bool known = std::any_of(FIDsNotFound.begin(), FIDsNotFound.end(), [&](const QString& aMissing) {
        return aMissing.compare(aID, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        FIDsNotFound.append(aID);
    return Format("Text for %s not found.", {aID});
}

QString TLanguagesManager::GetText(std::initializer_list<QString> aID) {
    // The conversion selects the QStringList overload; passing aID on as it is would call this
    // method again.
    return GetText(QStringList(aID));
}

QString TLanguagesManager::GetText(const QStringList& aID) {
    return GetText(JoinID(aID, "GetText"));
}

bool TLanguagesManager::HasText(const QString& aID) const {
    if (aID.trimmed().isEmpty())
        throw Exception(Format("%s.%s : ID empty.", {ClassName, "HasText"}));
    return LocateRow(aID) >= 0;
}

bool TLanguagesManager::HasText(std::initializer_list<QString> aID) const {
    return HasText(QStringList(aID));
}

bool TLanguagesManager::HasText(const QStringList& aID) const {
    return HasText(JoinID(aID, "HasText"));
}

void TLanguagesManager::SetLanguage(const QString& aLanguage) {
    if (aLanguage.trimmed().isEmpty())
        throw Exception(Format("%s.%s : Language empty.", {ClassName, "SetLanguage"}));
    for (int i = 0; i < FLanguages.size(); ++i) {
        if (FLanguages[i].compare(aLanguage, Qt::CaseInsensitive) == 0) {
            // Stored in the caller's spelling, which may differ in case from the file's;
            // ChooseStoredLanguage ignores case when it reads it back. A thread with a language of
            // its own keeps it.
            WriteStoredLanguage(aLanguage);
            FLanguageIndex = i;
            return;
        }
    }
    throw Exception(
        Format("%s.%s : Could not locate language \"%s\".", {ClassName, "SetLanguage", aLanguage}));
}

QString TLanguagesManager::GetLanguageByIndex(int aLanguageIndex) const {
    Assert(
        aLanguageIndex >= 0 && aLanguageIndex < FLanguages.size(),
        Format("%s.%s : Language index %d out of range.", {ClassName, "GetLanguageByIndex", aLanguageIndex}));
    return FLanguages[aLanguageIndex];
}

QString TLanguagesManager::CurLanguage() const {
    Assert(!FLanguages.isEmpty(), Format("%s.%s : No languages.", {ClassName, "CurLanguage"}));
    return FLanguages[LanguageIndex()];
}

namespace {
// One value per thread; -1 means that the thread follows the manager's language.
thread_local int tThreadLanguageIndex = -1;
} // namespace

int TLanguagesManager::LanguageIndex() const {
    return tThreadLanguageIndex >= 0 ? tThreadLanguageIndex : FLanguageIndex;
}

int TLanguagesManager::SetThreadLanguageIndex(int aLanguageIndex) {
    Assert(aLanguageIndex >= -1 && aLanguageIndex < FLanguages.size(),
           Format("%s.%s : Language index %d out of range.",
                  {ClassName, "SetThreadLanguageIndex", aLanguageIndex}));
    // Handing back the old value lets a caller restore it afterwards, so temporary switches can be
    // nested.
    return std::exchange(tThreadLanguageIndex, aLanguageIndex);
}

// Gives the keys as Load keeps them, so in upper case.
QStringList TLanguagesManager::IDs() const {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(FData.size()));
    for (const QStringList& row : FData)
        ids.append(row[0]);
    return ids;
}

// Ignores the current language and accepts an index out of range, unlike GetLanguageByIndex. An
// empty result can also be a text that is empty in the file; HasText tells the two apart.
QString TLanguagesManager::TextIn(const QString& aID, int aLanguageIndex) const {
    const int row = LocateRow(aID);
    if (row < 0 || aLanguageIndex < 0 || aLanguageIndex >= FLanguages.size())
        return QString();
    return FData[row][aLanguageIndex + 1];
}

QString TLanguagesManager::MissingFilePath() const {
    const QFileInfo info(FFilePath);
    QString name = info.fileName();
    const QString suffix = QStringLiteral("_Languages.txt");
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + "_Missing.txt";
    else
        name = info.completeBaseName() + "_Languages_Missing.txt";
    return info.dir().filePath(name);
}

void TLanguagesManager::LogNotFoundToFile() {
    // With nothing missing, no file is created and no message shown.
    if (FIDsNotFound.isEmpty())
        return;
    const QString path = MissingFilePath();
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        RaiseFileAccess(path, "LogNotFoundToFile", file, errno);
    // The text is built in full before one write. Since the file is opened for appending, each
    // call adds a block with its own header line.
    QString text = QStringLiteral("ID");
    for (const QString& language : FLanguages)
        text += Format(",\"%s\"", {language});
    text += QStringLiteral("\r\n");
    for (const QString& id : FIDsNotFound) {
        text += id.trimmed();
        // One placeholder per language gives the row the number of columns Load demands. With two
        // languages, ID X becomes X,"fill_in_text","fill_in_text".
        for (int i = 0; i < FLanguages.size(); ++i)
            text += QStringLiteral(",\"fill_in_text\"");
        text += QStringLiteral("\r\n");
    }
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    // QFile buffers what it is given, so a full disk may show only at the flush. The size compared
    // is that of the UTF-8 bytes, not of the characters.
    if (file.write(bytes) != bytes.size() || !file.flush())
        RaiseFileAccess(path, "LogNotFoundToFile", file, errno);
    file.close();
    PlatformServices::Get().MessageDlg(Format("Er zijn %d missende vertalingen geschreven naar %s",
                                              {static_cast<int>(FIDsNotFound.size()), path}),
                                       TMsgDlgType::mtWarning, mbOK);
}
