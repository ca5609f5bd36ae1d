#pragma once

#include "TDistributionChartForm.h"

#include <memory>

namespace Ui {
class TfrmDescriptiveChart2;
}
class QBarSeries;
class TBarMarks;

// The number of distinct wells and of distinct tubes per concentration category, side by side.
class TfrmDescriptiveChart2 : public TDistributionChartForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDescriptiveChart2";

    explicit TfrmDescriptiveChart2(QWidget* aParent = nullptr);
    ~TfrmDescriptiveChart2() override;

    QBarSeries* Series() const { return FSeries; }
    TBarMarks* Marks() const { return FMarks; }

protected:
    void FillContent() override;

private:
    std::unique_ptr<Ui::TfrmDescriptiveChart2> ui;
    QBarSeries* FSeries = nullptr;
    TBarMarks* FMarks = nullptr;
};
