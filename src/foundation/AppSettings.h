#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The per-user settings of the program (the registry of the current user on Windows): every key is
// declared here once, with its default. "Absent" and "present but empty" stay different.
namespace AppSettings {

inline constexpr const char* Organisation = "Orvalis";
inline constexpr const char* Application = "Freatica_4";

// Path of the last opened database file.
inline constexpr const char* KeyDbPath = "db_path_Freatica";
// Chosen language of the user interface.
inline constexpr const char* KeyLanguage = "Language";
// The folder last used in a file dialog, per kind of file (see DialogFolders.h).
inline constexpr const char* KeyFolderDatabase = "last_folder_database";
inline constexpr const char* KeyFolderWorkbook = "last_folder_workbook";
inline constexpr const char* KeyFolderPicture = "last_folder_picture";
inline constexpr const char* KeyFolderCsv = "last_folder_csv";
// Password of the database user; the embedded engine does not check it.
inline constexpr const char* KeyDbPassword = "db_password";
inline constexpr const char* DefaultDbPassword = "kelpradio";

inline QSettings Open() {
    return QSettings(QSettings::UserScope, Organisation, Application);
}

inline bool Contains(const char* aKey) {
    return Open().contains(QString::fromLatin1(aKey));
}
inline QString ReadString(const char* aKey, const QString& aDefault = QString()) {
    return Open().value(QString::fromLatin1(aKey), aDefault).toString();
}
inline void WriteString(const char* aKey, const QString& aValue) {
    QSettings settings = Open();
    settings.setValue(QString::fromLatin1(aKey), aValue);
}

} // namespace AppSettings
