#pragma once

#include "ControlAccess.h"
#include "MissingValues.h"
#include "XY_RD_Points.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TfrmMain_FRT;
}
class QAbstractSeries;
class TDACDatabase;
class TfrmSplash;
class TQtProgressBar;

// The main window: the selection panel, the map and the action panel, and the state of one run.
class TfrmMain_FRT : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMain_FRT";

    // aProgramFolder holds the files read beside the program (the map layers); empty means the
    // folder of the running program.
    explicit TfrmMain_FRT(const QString& aProgramFolder = QString(), QWidget* aParent = nullptr);
    ~TfrmMain_FRT() override;

    bool CanStart() const { return FCanStart; }
    bool FormActivated() const { return FFormActivated; }
    bool StateQuerying() const { return FStateQuerying; }
    // The open database, or nullptr before one was opened.
    TDACDatabase* DB() const { return FDB; }
    bool DBConnected() const;

    // Opens the last used database file: the remembered path, or on a first run the demo database
    // beside the program. False when there is nothing to open. A failure raises, with the window
    // left as it was.
    bool OpenDatabase();

    void UpdateControlsAccess();
    void SetCaptionSuffix(const QString& aSuffix);
    void ResetChart(bool aWithMeetlocaties);
    void UpdateStatusBar();
    // Appends one polyline with the locations of every well of the chosen type.
    void LoadMeetlocaties(TAXY_RD_Points& aMeetlocaties);
    // 0 for a well ("PUT"), 1 for a spring ("BRON"), from the type box.
    int32_t SelectedPutType() const;
    // Restores a minimised window and brings it to the front (a second start asked for it).
    void BringToFront();

    const TAXY_RD_Points& Boundaries() const { return FBoundaries; }
    const TAXY_RD_Points& Rivers() const { return FRivers; }
    const TAXY_RD_Points& Schaalstok() const { return FSchaalstok; }
    const TAXY_RD_Points& Meetlocaties() const { return FMeetlocaties; }

    // The layer colours and point sizes of the map.
    static const QColor BoundariesColour;
    static const QColor RiversColour;
    static const QColor SchaalstokColour;
    static const QColor MeetlocatieColour;
    static const QColor PutUnselectedColour;
    static const QColor PutSelectedColour;

Q_SIGNALS:
    // The first activation has run to its end (also when it stopped on a failure).
    void FirstActivationDone();
    // A well location or value point was clicked; the well information opens for this position.
    void MeetlocatieClicked(int32_t aX_RD, int32_t aY_RD);

protected:
    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void FormCreate();
    void InitialiseState();
    void FormActivate();
    void FormDestroy();
    void ReadFileSeries(const QString& aFilePath, TAXY_RD_Points& aSeries);
    void PositionLegendAndFoot(double aScale);
    void ChartClickSeries(QAbstractSeries* aSeries, const QPointF& aPoint);
    void ChartZoom();
    void ChartUndoZoom();
    void ChartResize();
    void MeasureMapMargins();
    void HandleMaximised();
    void ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize);
    double ScreenScaleFactor() const;
    QString ProgramFile(const QString& aFileName) const;
    QString LastOpenedDatabasePath() const;
    void FirstActivationWithDatabase();
    void ShowException(const std::exception& aException) const;

    std::unique_ptr<Ui::TfrmMain_FRT> ui;

    double FFormScaleFactor = 1.0;
    int32_t FHorizontalMargin = 0;
    int32_t FVerticalMargin = 0;
    double FHeightWidthRatio = 1.0;
    int32_t FScreenHeight = 0;
    int32_t FScreenWidth = 0;
    bool FFormResized = false;
    bool FCanStart = false;
    bool FFormActivated = false;
    TfrmSplash* FfrmSplash = nullptr;
    TDACDatabase* FDB = nullptr;
    TAXY_RD_Points FBoundaries;
    TAXY_RD_Points FRivers;
    TAXY_RD_Points FSchaalstok;
    TAXY_RD_Points FMeetlocaties;
    int32_t FBeginJaarMonsters = MissingInteger;
    int32_t FEindJaarMonsters = MissingInteger;
    double FFilterDiepteBovenMMin = MissingDouble;
    double FFilterDiepteOnderMMax = MissingDouble;
    std::vector<int64_t> FStofIDUser;
    int32_t FBeginJaarMonstersUser = MissingInteger;
    int32_t FEindJaarMonstersUser = MissingInteger;
    double FFilterDiepteBovenMMinUser = MissingDouble;
    double FFilterDiepteOnderMMaxUser = MissingDouble;
    int32_t FSampleSitesSelectedCount = MissingInteger;
    int32_t FSampleSitesTotalCount = MissingInteger;
    bool FStateQuerying = true;
    QString FCaptionBasic;
    int32_t FcbxDescriptiveStatisticsIndexOld = 0;
    int32_t FcbxSpatialDistributionIndexOld = 0;
    int32_t FcbxTemporalDistributionIndexOld = 0;
    int32_t FcbxRegistrationIndexOld = 0;
    int32_t FcbxExportIndexOld = 0;

    QString FProgramFolder;
    // The connection until the connection commands own it; FDB borrows it.
    std::unique_ptr<TDACDatabase> FOwnedDB;
    std::unique_ptr<TQtProgressBar> FProgressBar;
    // The user's own drag of a window edge, told apart from the window's own size corrections.
    bool FAdjustingSize = false;
    bool FActivationPending = false;
    bool FMapMarginsMeasured = false;
};
