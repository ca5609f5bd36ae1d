#pragma once

#include "TAnalysisForm.h"

#include <memory>

namespace Ui {
class TfrmDescriptiveStatistics;
}
class QTableWidget;

// The selected results per concentration category: counts, minimum, maximum, P50 and P90.
class TfrmDescriptiveStatistics : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDescriptiveStatistics";

    explicit TfrmDescriptiveStatistics(QWidget* aParent = nullptr);
    ~TfrmDescriptiveStatistics() override;

    QTableWidget* grid() const;

protected:
    void FillContent() override;

private:
    void gridGetCellColor();

    std::unique_ptr<Ui::TfrmDescriptiveStatistics> ui;
};
