#pragma once

#include "LanguageChange.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <exception>

class QAction;
class QChart;
class QChartView;
class QLabel;
class QMenu;
class QMenuBar;
class QTableWidget;
class QVBoxLayout;
class TAnalysisSelectionPanel;
class TMeetWaardenCached;

// What a window class tells the frame about itself.
struct TAnalysisFormDef {
    const char* ClassName;
    // The internal error of an unknown location type.
    const char* InternalErrorGuid;
    // The client size as laid out.
    QSize ClientSize;
    // Chart windows whose subtitle carries the reference value as its second line.
    bool ReferentieInSubtitle = false;
};

// The frame of the analysis windows: a modal dialog with a menu bar (File: SaveAsPicture and
// ExportSourceData), the window's own content (a grid under title bars, or a chart named "Chart") and
// the selection panel "pnlSelectie". The window is created, given the selection and the reference value,
// and shown modally; its content is computed when it is first activated, after which ContentReady is
// emitted (also when that failed). Esc closes the window.
//
// A window class builds its content in Content() (its .ui form), then calls FormCreate() at the end
// of its constructor, and computes its figures in FillContent().
//
// A language switch (a LanguageChange event) re-translates an open window at once: caption, controls,
// menus, header and selection panel, and the content through RetranslateContent().
class TAnalysisForm : public QDialog {
    Q_OBJECT

public:
    ~TAnalysisForm() override;

    // The selection is borrowed for the window's lifetime; it must be assigned.
    void SetMeetWaarden(const TMeetWaardenCached* aMeetWaardenCached);
    void SetReferentie(double aWaarde, const QString& aText);

    const QString& ClassName() const { return FClassName; }
    bool CanStart() const { return FCanStart; }
    // The first activation has run (the content is shown, or its failure was reported).
    bool Activated() const { return FActivated; }
    int ModalResultAtCreation() const { return FModalResult; }
    const TMeetWaardenCached* MeetWaardenCached() const { return FMeetWaardenCached; }
    double RefWaarde() const { return refWaarde; }
    const QString& RefText() const { return refText; }

    QMenuBar* MenuBar() const { return FMenuBar; }
    QMenu* FileMenu() const { return FFileMenu; }
    QAction* actSaveAsPicture() const { return FactSaveAsPicture; }
    QAction* actExportSourceData() const { return FactExportSourceData; }
    TAnalysisSelectionPanel* pnlSelectie() const { return FpnlSelectie; }

    // The commands of the File menu; failures are shown in an error box and the window stays.
    void actSaveAsPictureExecute();
    void actExportSourceDataExecute();

Q_SIGNALS:
    // The first activation has run to its end.
    void ContentReady();

protected:
    TAnalysisForm(const TAnalysisFormDef& aDef, QWidget* aParent = nullptr);

    // The widget that holds the window's own controls, between the menu bar and the selection panel.
    QWidget* Content() const { return FContent; }
    // A further menu of the menu bar (settings), after File.
    QMenu* AddMenu(const QString& aTitle, const QString& aObjectName);

    // Runs the window's creation: its own initialisation inside a guard, the caption and translation,
    // or the "could not be started" box. Called by the window class at the end of its constructor.
    void FormCreate();
    // The window's own initialisation work; a failure keeps the window from starting.
    virtual void Initialise() {}
    // Computes and shows the content, after the header and the selection panel are filled.
    virtual void FillContent() = 0;
    // Called with true just before the picture of the window is taken and with false afterwards.
    virtual void PrepareCapture(bool aCapturing) {}
    // The File menu's CSV export: by default the selected values; a window whose content is not the
    // selection (one well's series) writes what it shows instead.
    virtual void ExportData();
    // Shows the computed content in the current language. The content's texts (titles, axes, legends,
    // grid headers, class names) are made while it is filled, so by default the chart's series and
    // axes are removed and FillContent() runs again; a window that keeps more items of its own on the
    // chart removes those first and calls this.
    virtual void RetranslateContent();

    // A grid window of fixed size grows in height, within the screen, until aGrid shows every row
    // without scrolling; a window that fits already keeps its size.
    void GrowToGridRows(QTableWidget* aGrid);
    // The chart of a chart window, or nullptr for a grid window.
    QChart* Chart() const;
    // Shows a failure in an error box; the window stays open.
    void ShowError(const std::exception& aException) const;

    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FormActivate();
    void FillHeader();
    // Caption, controls and footnote in the current language.
    void ApplyTranslatedTexts();
    void Retranslate();
    // With true the window grows until its grids need no scrolling, with false it takes its size back.
    void ShowWholeContent(bool aWhole);

    QString FClassName;
    QString FInternalErrorGuid;
    bool FReferentieInSubtitle;
    bool FCanStart = false;
    bool FActivated = false;
    bool FActivationPending = false;
    int FModalResult = QDialog::Rejected;
    const TMeetWaardenCached* FMeetWaardenCached = nullptr;
    double refWaarde = 0.0;
    QString refText;
    TLanguageFollower FLanguage;

    QVBoxLayout* FLayout = nullptr;
    QMenuBar* FMenuBar = nullptr;
    QMenu* FFileMenu = nullptr;
    QAction* FactSaveAsPicture = nullptr;
    QAction* FactExportSourceData = nullptr;
    QWidget* FContent = nullptr;
    TAnalysisSelectionPanel* FpnlSelectie = nullptr;
    QSize FSizeBeforeCapture;
};
