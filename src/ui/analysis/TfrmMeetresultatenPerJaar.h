#pragma once

#include "PerJaarFigures.h"
#include "TAnalysisForm.h"

#include <memory>

namespace Ui {
class TfrmMeetresultatenPerJaar;
}

class QAction;
class QBarSeries;
class TBarValueLabels;

// The selected results of every sampling year in five classes relative to the reference value, as bars
// side by side per year; the left axis can be made logarithmic and the bars can carry their counts.
class TfrmMeetresultatenPerJaar : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMeetresultatenPerJaar";

    explicit TfrmMeetresultatenPerJaar(QWidget* aParent = nullptr);
    ~TfrmMeetresultatenPerJaar() override;

    QAction* actLogaritmicAxis() const { return FactLogaritmicAxis; }
    QAction* actShowLabels() const { return FactShowLabels; }

    void actLogaritmicAxisExecute();
    void actShowLabelsExecute();
    // The value labels of the bars, nullptr before the content is shown.
    TBarValueLabels* ValueLabels() const { return FLabels; }

protected:
    void FillContent() override;

private:
    std::unique_ptr<Ui::TfrmMeetresultatenPerJaar> ui;
    // The left axis for the current state of actLogaritmicAxis.
    void SetLeftAxis();

    QAction* FactLogaritmicAxis = nullptr;
    QAction* FactShowLabels = nullptr;
    QBarSeries* FSeries = nullptr;
    TBarValueLabels* FLabels = nullptr;
    TYearBarChart FFigures;
    double FLargest = 0; // the highest bar
};
