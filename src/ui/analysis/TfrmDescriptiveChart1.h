/*
 * Declares a bar chart window whose series and marks are null until FillContent has set them.
 */
#pragma once

#include "TDistributionChartForm.h"

#include <memory>

namespace Ui {
class TfrmDescriptiveChart1;
}
class QBarSeries;
class TBarMarks;

// The number of selected results per concentration category, one bar each.
class TfrmDescriptiveChart1 : public TDistributionChartForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDescriptiveChart1";

    explicit TfrmDescriptiveChart1(QWidget* aParent = nullptr);
    // Defined in the source file, because unique_ptr can delete the Ui class only where that type
    // is complete.
    ~TfrmDescriptiveChart1() override;

    QBarSeries* Series() const { return FSeries; }
    TBarMarks* Marks() const { return FMarks; }

protected:
    void FillContent() override;

private:
    std::unique_ptr<Ui::TfrmDescriptiveChart1> ui;
    QBarSeries* FSeries = nullptr;
    TBarMarks* FMarks = nullptr;
};
