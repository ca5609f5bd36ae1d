#pragma once

#include "TAnalysisForm.h"

#include <memory>

namespace Ui {
class TfrmMeetresultatenStatisticsPerJaar;
}

class QAction;
class TBarValueLabels;

// The median, the 90th percentile and the maximum of the measured values of every sampling year, as
// bars side by side per year; the bars can carry their values.
class TfrmMeetresultatenStatisticsPerJaar : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMeetresultatenStatisticsPerJaar";

    explicit TfrmMeetresultatenStatisticsPerJaar(QWidget* aParent = nullptr);
    ~TfrmMeetresultatenStatisticsPerJaar() override;

    QAction* actShowLabels() const { return FactShowLabels; }
    void actShowLabelsExecute();
    // The value labels of the bars, nullptr before the content is shown.
    TBarValueLabels* ValueLabels() const { return FLabels; }

protected:
    void FillContent() override;

private:
    std::unique_ptr<Ui::TfrmMeetresultatenStatisticsPerJaar> ui;
    QAction* FactShowLabels = nullptr;
    TBarValueLabels* FLabels = nullptr;
};
