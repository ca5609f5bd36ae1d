#include "TDBUpdateLog.h"

#include "Format.h"
#include "PlatformServices.h"

TDBUpdateLog::TDBUpdateLog(std::unique_ptr<IDBUpdateLogView> aView) : FView(std::move(aView)) {}

void TDBUpdateLog::SetApplicationTitle(const QString& aApplicationTitle) {
    FCaption = Format("Database update log for %s...", {aApplicationTitle});
    FView->SetCaption(FCaption);
}

void TDBUpdateLog::AddLine(int32_t aTargetDBVersion, int32_t aCurrentDBVersion, const QString& aText,
                           bool aUpdateFinished) {
    if (!aUpdateFinished)
        AddText(Format("Starting database upgrade to version %d (%s)...", {aTargetDBVersion, aText}));
    else if (aCurrentDBVersion == aTargetDBVersion)
        AddText(Format("Finished database upgrade to version %d", {aTargetDBVersion}));
    else
        AddText(Format("This database could not be upgraded to version %d", {aTargetDBVersion}));
}

void TDBUpdateLog::AddText(const QString& aLine) {
    FLines.append(aLine);
    FView->AppendLine(aLine);
    PlatformServices::Get().ProcessEvents();
}

void TDBUpdateLog::ShowModalToClose() {
    FView->ShowModalToClose();
}
