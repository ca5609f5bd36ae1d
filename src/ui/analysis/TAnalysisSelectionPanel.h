#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class TAnalysisSelectionPanel;
}
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The selection panel at the bottom of every analysis window: the criteria of the selection, read-only
// (not disabled, so its texts keep their colour in pictures), a logo and the footer line.
class TAnalysisSelectionPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int PanelHeight = 180;

    explicit TAnalysisSelectionPanel(QWidget* aParent = nullptr);
    ~TAnalysisSelectionPanel() override;

    QLineEdit* edtPeriode() const;
    QLineEdit* edtTypeMeetlocatie() const;
    QLineEdit* edtFilterdiepte() const;
    QPlainTextEdit* memMeetnetten() const;
    QLabel* lblFooter() const;

    // Shows aText in aBox from its start, with the box at least as wide as the text.
    void SetFittingText(QLineEdit* aBox, const QString& aText);

private:
    std::unique_ptr<Ui::TAnalysisSelectionPanel> ui;
};
