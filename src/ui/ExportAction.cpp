/*
 * Runs one of three exports on the criteria in aArgs. The criteria go into a TExportManager, the
 * user picks a file, and only then do the busy cursor and the progress bar start. Both belong to
 * an inner block, so they are gone before the closing message appears, and also when an export
 * raises.
 */
#include "ExportAction.h"

#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TExportManager.h"
#include "TLanguagesManager.h"
#include "TProgressEvents.h"

namespace {

// The progress bar per substance, cleared on every path.
class TExportProgress {
public:
    explicit TExportProgress(int32_t aCount) {
        if (TProgressEvents::Created()) {
            TProgressEvents::IncMaxPosition(aCount);
            TProgressEvents::ProgressStart();
        }
    }
    ~TExportProgress() {
        if (TProgressEvents::Created())
            TProgressEvents::ProgressClear();
    }
    // A copy would clear the progress bar a second time when destroyed.
    TExportProgress(const TExportProgress&) = delete;
    TExportProgress& operator=(const TExportProgress&) = delete;

    void StofDone() {
        if (TProgressEvents::Created())
            TProgressEvents::Progress();
        // Runs even without progress events, so the windows can repaint during a long export.
        PlatformServices::Get().ProcessEvents();
    }
};

} // namespace

void RunExportAction(const TMainActionArgs& aArgs) {
    Assert(aArgs.ItemIndex >= 1 && aArgs.ItemIndex <= 3,
           Format("RunExportAction : invalid export %d.", {aArgs.ItemIndex}));
    TExportManager manager(aArgs.Database);
    manager.SetStofSelection(aArgs.StofIDs);
    manager.SetSelectionPeriode(aArgs.BeginJaar, aArgs.EindJaar);
    manager.SetSelectionTypeMeetlocatie(aArgs.PutType);
    // While the user's range is the data range there is no depth criterion: the map then shows tubes
    // without depths too, and so does the export.
    manager.SetSelectionFilterDiepte(aArgs.FilterDiepteBegin, aArgs.FilterDiepteEnd, aArgs.HasDepthCriterion);
    // The manager gets the address of this list, so it is declared at function level and stays
    // alive through the exports below.
    TInt64List meetnetten;
    for (const int64_t id : aArgs.MeetnetIDs)
        meetnetten.Add(id);
    manager.SetSelectionMeetnetID(&meetnetten, aArgs.MeetnetSelectionText);

    const QString chosen = PlatformServices::Get().SaveFileDialog(
        QString(), aArgs.ItemText + QStringLiteral(".xlsx"),
        QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*"), QStringLiteral("xlsx"), true);
    // An empty name ends the action without a message, before the criteria file or the workbook is
    // written.
    if (chosen.isEmpty())
        return;
    const QString workbook = TExportManager::WorkbookFileName(chosen);

    int32_t lines = 0;
    {
        TBusyCursorGuard busy;
        PlatformServices::Get().ProcessEvents();
        TExportProgress progress(static_cast<int32_t>(aArgs.StofIDs.size()));
        // The callback refers to progress, which ends with this block although manager lives on,
        // so the exports have to run inside the block.
        manager.SetOnStofDone([&](int, int) { progress.StofDone(); });
        manager.ExportSelectionCriteria(TExportManager::CriteriaFileName(workbook));
        switch (aArgs.ItemIndex) {
        case 1:
            lines = manager.ExportSelection1(workbook);
            break;
        case 2:
            lines = manager.ExportSelection2(workbook);
            break;
        // Only 3 arrives here, because the assertion at the top admits 1 to 3.
        default:
            lines = manager.ExportSelection3(workbook);
            break;
        }
    }
    PlatformServices::Get().MessageDlg(
        Format(TLanguagesManager::GetSingleton().GetText(
                   {QStringLiteral("TfrmMain_FRT"), QStringLiteral("msgLinesWritten")}),
               {lines, workbook}),
        TMsgDlgType::mtInformation, mbOK);
}
