/*
 * Turns the progress of a database upgrade into lines of text, keeps them and hands each one to
 * the view it owns. AddLine words a step through LineText and passes the result to AddText, which
 * stores it before showing it.
 */
#include "TDBUpdateLog.h"

#include "Format.h"
#include "PlatformServices.h"

TDBUpdateLog::TDBUpdateLog(std::unique_ptr<IDBUpdateLogView> aView) : FView(std::move(aView)) {}

QString TDBUpdateLog::CaptionText(const QString& aApplicationTitle) {
    return Format("Database update log for %s...", {aApplicationTitle});
}

QString TDBUpdateLog::LineText(int32_t aTargetDBVersion, int32_t aCurrentDBVersion, const QString& aText,
                               bool aUpdateFinished) {
    if (!aUpdateFinished)
        return Format("Starting database upgrade to version %d (%s)...", {aTargetDBVersion, aText});
    // aText appears only in the start line. Once finished, target 10 with current 10 gives the
    // success line, and target 10 with current 9 the failure line.
    if (aCurrentDBVersion == aTargetDBVersion)
        return Format("Finished database upgrade to version %d", {aTargetDBVersion});
    return Format("This database could not be upgraded to version %d", {aTargetDBVersion});
}

void TDBUpdateLog::SetApplicationTitle(const QString& aApplicationTitle) {
    FCaption = CaptionText(aApplicationTitle);
    FView->SetCaption(FCaption);
}

void TDBUpdateLog::AddLine(int32_t aTargetDBVersion, int32_t aCurrentDBVersion, const QString& aText,
                           bool aUpdateFinished) {
    AddText(LineText(aTargetDBVersion, aCurrentDBVersion, aText, aUpdateFinished));
}

void TDBUpdateLog::AddText(const QString& aLine) {
    FLines.append(aLine);
    FView->AppendLine(aLine);
    // Pending events are handled here so that the line can appear while the upgrade keeps this
    // thread busy.
    PlatformServices::Get().ProcessEvents();
}

void TDBUpdateLog::ShowModalToClose() {
    FView->ShowModalToClose();
}
