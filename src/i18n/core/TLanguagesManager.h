#pragma once

#include "Singleton.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <mutex>
#include <vector>

// Every text the user sees is looked up by an ID in the language file beside the program, which holds
// one column of texts per language. A look-up never fails: an unknown ID gives a visible placeholder
// and is remembered, so that the missing IDs can be written out for completion.
//
// IDs are compared without regard to case and surrounding spaces. The array forms join their elements
// with "."; by convention element 0 is the class name of the owning window or object.
class TLanguagesManager : public Singleton<TLanguagesManager> {
    friend class Singleton<TLanguagesManager>;

public:
    static constexpr const char* ClassName = "TLanguagesManager";
    // The sub-path the application stores its per-user settings under.
    static constexpr const char* ApplicationRegistrySubKey = "Orvalis\\Freatica_4";

    // The language file the program uses: "<program folder>/<program name>_Languages.txt".
    static QString DefaultLanguageFilePath();

    QString GetText(const QString& aID);
    QString GetText(std::initializer_list<QString> aID);
    QString GetText(const QStringList& aID);
    bool HasText(const QString& aID) const;
    bool HasText(std::initializer_list<QString> aID) const;
    bool HasText(const QStringList& aID) const;

    QStringList GetLanguages() const { return FLanguages; }
    void SetLanguage(const QString& aLanguage);
    QString GetLanguageByIndex(int aLanguageIndex) const;
    int LanguageIndex() const;
    QString CurLanguage() const;
    // A language for the calling thread only, neither stored nor seen by other threads, so work running
    // side by side can each switch for a moment (TLanguageSwitch); -1 returns the thread to the
    // manager's language. Returns the thread's previous setting.
    int SetThreadLanguageIndex(int aLanguageIndex);
    // A language for this run only (the command line's choice): a manager created afterwards starts
    // in it without storing it as the user's choice. Empty: the stored choice.
    static void SetRunLanguage(const QString& aLanguage);

    // IDs asked for but not found, each once, in the order of the first request.
    const QStringList& IDsNotFound() const { return FIDsNotFound; }
    // Appends the missing IDs, ready to be completed and pasted into the language file, to the file
    // beside the language file named "<program name>_Languages_Missing.txt".
    void LogNotFoundToFile();
    QString LanguageFilePath() const { return FFilePath; }
    QString MissingFilePath() const;

    // Every ID of the file as written (trimmed), in file order.
    QStringList IDs() const;
    // The text of aID in language aLanguageIndex without remembering a miss; empty when absent.
    QString TextIn(const QString& aID, int aLanguageIndex) const;

private:
    // aRegistrySubKey: where the chosen language is kept ("Orvalis\Freatica_4"); empty means the program
    // name. aFilePath: the language file; empty means DefaultLanguageFilePath().
    explicit TLanguagesManager(const QString& aRegistrySubKey = QString(),
                               const QString& aFilePath = QString());
    ~TLanguagesManager() = default;

    void Load(const QStringList& aLines);
    void ChooseStoredLanguage();
    QString ReadStoredLanguage() const;
    void WriteStoredLanguage(const QString& aLanguage) const;
    int LocateRow(const QString& aID) const;
    static QString JoinID(const QStringList& aID, const char* aMethod);

    QStringList FLanguages;
    int FLanguageIndex = 0;
    // Element 0 of a row is the ID, trimmed and upper-cased; element i the text of language i-1.
    std::vector<QStringList> FData;
    QHash<QString, int> FRowIndex;
    QString FRegistrySubKey;
    QStringList FIDsNotFound;
    // Look-ups may come from several threads; only a miss changes anything.
    std::mutex FNotFoundLock;
    QString FFilePath;
};
