// Opens every window of the program on a database, one after the other, and takes a picture of the
// whole screen while each is shown, so the windows can be looked at as a user sees them (under a window
// manager). Used by scripts/screenshots.sh.
//
//   freatica-gallery DATABASE OUTPUT_FOLDER nl|en

#include "DBFileWindows.h"
#include "PlatformServices.h"
#include "ScriptedPlatformServices.h"
#include "TAnalysisForm.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TMainPresenter.h"
#include "TQtPlatformServices.h"
#include "TfrmMain_FRT.h"
#include "TfrmPutInfo.h"
#include "TfrmStofKiezer.h"
#include "TimeSeriesLauncher.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Set once by main from the command line and read by Capture, which is also called from timers and
// so gets only a name.
QString GOutput;
QString GLanguage;
// Counts on over all the pictures, so the files sort in the order of the tour.
int GNumber = 0;

// Waits with the events running; a plain sleep would keep the windows from painting and the timers
// from firing.
void Settle(int aMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < aMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The condition is tested before the time, so one that holds at once returns true without handling
// any event.
bool WaitUntil(const std::function<bool()>& aDone, int aTimeout = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!aDone()) {
        if (timer.elapsed() > aTimeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A picture of the whole screen, as the window manager shows it.
void Capture(const QString& aName) {
    // Gives the window and the window manager time to finish drawing, as the picture is of the
    // screen and not of the widget.
    Settle(700);
    // With GNumber at 0, the name Main gives nl_01_Main.png; the number is padded to two digits.
    const QString file = QDir(GOutput).filePath(
        QStringLiteral("%1_%2_%3.png").arg(GLanguage).arg(++GNumber, 2, 10, QLatin1Char('0')).arg(aName));
    // Blocks until the program ends. A program that cannot be started gives a negative result, so
    // it is reported as FAILED too, and the tour goes on.
    const int result = QProcess::execute(QStringLiteral("import"),
                                         {QStringLiteral("-window"), QStringLiteral("root"), file});
    QTextStream(stdout) << (result == 0 ? "saved " : "FAILED ") << file << Qt::endl;
}

// An analysis window's picture as its own File menu saves it (the export a user sends on), beside the
// screen's picture; the file dialog is answered with the file's name.
void ExportOwnPicture(TAnalysisForm& aForm, const QString& aName) {
    const QString file = QDir(GOutput).filePath(
        QStringLiteral("%1_%2_%3_own.png").arg(GLanguage).arg(GNumber, 2, 10, QLatin1Char('0')).arg(aName));
    auto scripted = std::make_unique<ScriptedPlatformServices>();
    scripted->FileAnswers.enqueue(file);
    std::unique_ptr<PlatformServices> previous = PlatformServices::Install(std::move(scripted));
    aForm.actSaveAsPictureExecute();
    PlatformServices::Install(std::move(previous));
    QTextStream(stdout) << (QFileInfo::exists(file) ? "saved " : "FAILED ") << file << Qt::endl;
}

// Captures the next dialog that opens modally (once its content is shown) and closes it.
void CaptureNextDialog(const QString& aName) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, aName] {
        QWidget* modal = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog*>(top) && !qobject_cast<QMessageBox*>(top))
                modal = top;
        if (!modal)
            return;
        if (auto* form = qobject_cast<TAnalysisForm*>(modal); form && !form->Activated())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> dialog(modal);
        const QString name = aName.isEmpty() ? modal->objectName() : aName;
        Capture(name);
        if (auto* form = qobject_cast<TAnalysisForm*>(modal); form && dialog)
            ExportOwnPicture(*form, name);
        if (dialog)
            dialog->close();
    });
    timer->start(100);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Freatica"));
    QLocale::setDefault(QLocale::c());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: freatica-gallery DATABASE OUTPUT_FOLDER nl|en" << Qt::endl;
        return 2;
    }
    const QString database = arguments[1];
    GOutput = arguments[2];
    GLanguage = arguments[3];
    QDir().mkpath(GOutput);
    TLanguagesManager::SetRunLanguage(GLanguage == QStringLiteral("en") ? QStringLiteral("English, UK")
                                                                        : QStringLiteral("Nederlands"));
    PlatformServices::Install(std::make_unique<TQtPlatformServices>());
    InstallDBFileWindows();

    // Messages (such as the note on a chosen substance) are answered as the user would, with their
    // default button, so the tour goes on.
    QTimer answerMessages;
    QObject::connect(&answerMessages, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                if (QAbstractButton* button = box->defaultButton()
                                                  ? static_cast<QAbstractButton*>(box->defaultButton())
                                                  : box->escapeButton())
                    button->click();
                else
                    box->close();
            }
    });
    answerMessages.start(300);

    TfrmMain_FRT window;
    if (!window.CanStart())
        return 1;
    // The chooser is shown as the user sees it, then the substance with the most values is taken.
    window.SetStofKiezerRunner([](TDACDatabase* aDB, std::optional<int64_t>, int64_t& aChosenID) {
        TfrmStofKiezer chooser;
        chooser.SetDB(aDB);
        CaptureNextDialog(QStringLiteral("StofKiezer"));
        chooser.exec();
        aChosenID = aDB->SingleValueFetch(QStringLiteral("STOFID"), QStringLiteral("STOF"),
                                          QStringLiteral("AANTALMEETWAARDEN = (SELECT MAX(AANTALMEETWAARDEN) "
                                                         "FROM STOF)"))
                        .toLongLong();
        return true;
    });
    window.SetStartDatabaseFile(database);
    bool started = false;
    QObject::connect(&window, &TfrmMain_FRT::FirstActivationDone, [&] { started = true; });
    window.show();
    if (!WaitUntil([&] { return started && !window.StateQuerying(); }, 120000))
        return 1;
    Capture(QStringLiteral("Main"));
    window.showMaximized();
    Settle(500);
    Capture(QStringLiteral("MainMaximised"));
    window.showNormal();
    Settle(500);

    for (const char* name : {"cbxDescriptiveStatistics", "cbxSpatialDistribution", "cbxTemporalDistribution",
                             "cbxRegistration"}) {
        auto* box = window.findChild<QComboBox*>(QString::fromLatin1(name));
        if (!box)
            continue;
        const auto* model = qobject_cast<QStandardItemModel*>(box->model());
        for (int item = 1; item < box->count(); ++item) {
            if (model && model->item(item) && !model->item(item)->isEnabled())
                continue;
            CaptureNextDialog(QString::fromLatin1(name) == QStringLiteral("cbxRegistration")
                                  ? QStringLiteral("ReportRegistrationQry")
                                  : QString());
            box->setCurrentIndex(item);
            WaitUntil([&] { return !QApplication::activeModalWidget() && !window.StateQuerying(); });
            Settle(300);
        }
    }

    // The Analysis menu: the statistics of all results, and the time series of the well with the most
    // tubes with values of the substance (then the most values).
    if (auto* command = window.findChild<QAction*>(QStringLiteral("actCensoredStatistics"))) {
        CaptureNextDialog(QStringLiteral("CensoredStatistics"));
        command->trigger();
        WaitUntil([&] { return !QApplication::activeModalWidget(); });
        Settle(300);
    }
    {
        const int64_t stof =
            window.Presenter().StofIDUser().empty() ? 0 : window.Presenter().StofIDUser().front();
        const std::unique_ptr<TDACQuery> query = window.DB()->OpenQuery(
            QStringLiteral(
                "SELECT FIRST 1 B.PUTID FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = W.ANALYSEID "
                "JOIN MONSTER M ON M.MONSTERID = A.MONSTERID JOIN BUIS B ON B.BUISID = M.BUISID "
                "WHERE W.STOFID = %1 GROUP BY B.PUTID ORDER BY COUNT(DISTINCT B.BUISID) DESC, "
                "COUNT(*) DESC, B.PUTID")
                .arg(stof));
        if (!query->Eof()) {
            const int64_t put = query->ValInt64(0);
            query->Close();
            CaptureNextDialog(QStringLiteral("Tijdreeks"));
            OpenTimeSeriesOfPut(put);
            Settle(300);
        }
    }

    if (!window.Meetlocaties().empty() && !window.Meetlocaties().front().empty()) {
        const TXY_RD_Point& well = window.Meetlocaties().front().front();
        CaptureNextDialog(QStringLiteral("PutInfo"));
        ShowPutInfo(well.X_RD, well.Y_RD, window.DB());
    }
    if (auto* screen = window.findChild<QAction*>(QStringLiteral("actTrendScreen"))) {
        CaptureNextDialog(QStringLiteral("TrendScreen"));
        screen->trigger();
        Settle(1500);
    }
    for (const char* action : {"actAbout", "actDisclaimer"}) {
        if (auto* command = window.findChild<QAction*>(QString::fromLatin1(action))) {
            CaptureNextDialog(QString::fromLatin1(action).mid(3));
            command->trigger();
            Settle(1500);
        }
    }
    window.close();
    return 0;
}
