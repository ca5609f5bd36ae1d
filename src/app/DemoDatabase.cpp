/*
 * Makes the demo database on first use and gives back its path. A file already at that path is
 * returned without being opened or checked. Otherwise the reference files and the country outline
 * feed a generator, whose content goes through a sink into the new file while a modal bar follows
 * the progress. A failure ends in a message and an empty path, so exceptions derived from
 * std::exception do not reach the caller.
 */
#include "DemoDatabase.h"

#include "DatabaseContent.h"
#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TCountryOutline.h"
#include "TDemoGenerator.h"
#include "TFirebirdSink.h"
#include "TReferenceData.h"
#include "UiTexts.h"
#include "UserFolders.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

constexpr int64_t DemoValues = 300000;
const char* const DemoFileName = "Freatica_demo.fdb";

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QStringLiteral("DemoDatabase"), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

} // namespace

QString MakeDemoDatabase(const QString& aProgramFolder) {
    const QString path = UserDatabaseFolder() + QString::fromLatin1(DemoFileName);
    if (QFileInfo(path).isFile())
        return path;
    QProgressDialog progress(Format(Text("Voortgang", "Making the demo database %s..."), {path}), QString(),
                             0, 100, QApplication::activeWindow());
    progress.setWindowTitle(QStringLiteral("Freatica"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Above the splash window, which stays on top while the program starts ("freatica --demo").
    progress.setWindowFlag(Qt::WindowStaysOnTopHint);
    progress.setCancelButton(nullptr);
    // Shown at once; by default the dialog waits to see whether the work will take long.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(480);
    progress.setValue(0);
    try {
        const TResourcePaths paths = TResourcePaths::BesideProgram(aProgramFolder);
        const TReferenceData reference = TReferenceData::Load(paths.FReferenceFolder);
        const TCountryOutline outline = TCountryOutline::Load(paths.FOutline);
        TDemoOptions options;
        options.FValues = DemoValues;
        const TDemoGenerator generator(reference, outline, options);
        // The values are most of the work; the tables before them fill the first tenth of the bar.
        const QString valuesTable = QStringLiteral("MEETWAARDE");
        BuildDatabaseFile(path, false, [&](TFirebirdSink& aSink) {
            WriteDemoContent(aSink, paths, generator,
                             [&](const QString& aTable, int64_t aDone, int64_t aTotal) {
                                 // A table without rows counts as done. Halfway through the values
                                 // share is 50 and the bar stands at 10 + 44 = 54; at their end it
                                 // is 99, so 100 is reached only after BuildDatabaseFile has
                                 // returned.
                                 const int share = aTotal > 0 ? static_cast<int>(aDone * 100 / aTotal) : 100;
                                 const bool values = aTable.compare(valuesTable, Qt::CaseInsensitive) == 0;
                                 progress.setValue(values ? 10 + share * 89 / 100 : 5);
                                 // The work runs in the thread of the windows, so the bar is
                                 // repainted only when events are handled here.
                                 QApplication::processEvents();
                             });
        });
        progress.setValue(100);
    } catch (const std::exception& e) {
        // The bar is modal and stays on top, so it goes before the message appears.
        progress.close();
        const auto* known = dynamic_cast<const Exception*>(&e);
        PlatformServices::Get().MessageDlg(Format(Text("Mislukt", "The demo database could not be made: %s"),
                                                  {known ? known->Message() : QString::fromUtf8(e.what())}),
                                           TMsgDlgType::mtError, mbOK);
        return QString();
    }
    return path;
}
