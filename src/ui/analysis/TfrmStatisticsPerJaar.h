#pragma once

#include "TAnalysisForm.h"

#include <memory>

namespace Ui {
class TfrmStatisticsPerJaar;
}

class QLabel;
class QTableWidget;

// Counts and statistics of the selected results per sampling year in a grid, with a total row.
class TfrmStatisticsPerJaar : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmStatisticsPerJaar";

    explicit TfrmStatisticsPerJaar(QWidget* aParent = nullptr);
    ~TfrmStatisticsPerJaar() override;

    QTableWidget* grid() const;
    QLabel* lblOnvoldoendeGegevens() const;

protected:
    void FillContent() override;
    void PrepareCapture(bool aCapturing) override;

private:
    std::unique_ptr<Ui::TfrmStatisticsPerJaar> ui;
};
