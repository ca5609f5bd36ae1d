#pragma once

#include <QString>

#include <memory>

class QProgressBar;
class TQtProgressBar;

// The services of one run that the main window makes before its first use and ends after its last:
// the version information, the language texts, the file lock and the progress reporting on the
// window's progress bar.
class TMainRunServices {
public:
    TMainRunServices();
    ~TMainRunServices();
    TMainRunServices(const TMainRunServices&) = delete;
    TMainRunServices& operator=(const TMainRunServices&) = delete;

    // Makes them; a failure raises, and End still ends those made until then.
    void Begin(const QString& aLanguageFile, QProgressBar& aProgressBar);
    // Ends every one that exists.
    void End();

private:
    std::unique_ptr<TQtProgressBar> FProgressBar;
};

// The message of a start that failed with aFailure (empty: no further reason), in the current language
// when the language texts could be read.
QString StartFailureMessage(const QString& aApplicationName, const QString& aFailure);
