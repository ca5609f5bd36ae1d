#include "TAnalysisSelectionPanel.h"

#include "DesignSizes.h"
#include "ui_TAnalysisSelectionPanel.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// The room a line edit keeps on both sides of its text.
constexpr int TextMargin = 4;

// A drop of groundwater over a layer of soil.
QPixmap Logo(int aSize) {
    QPixmap logo(aSize, aSize);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, aSize * 0.7, aSize, aSize * 0.3), QColor(0x9C, 0x7E, 0x55));
    QPainterPath drop;
    drop.moveTo(aSize * 0.5, aSize * 0.05);
    drop.cubicTo(aSize * 0.8, aSize * 0.45, aSize * 0.85, aSize * 0.6, aSize * 0.5, aSize * 0.88);
    drop.cubicTo(aSize * 0.15, aSize * 0.6, aSize * 0.2, aSize * 0.45, aSize * 0.5, aSize * 0.05);
    painter.fillPath(drop, QColor(0x2E, 0x5E, 0x96));
    return logo;
}

} // namespace

TAnalysisSelectionPanel::TAnalysisSelectionPanel(QWidget* aParent)
    : QFrame(aParent), ui(std::make_unique<Ui::TAnalysisSelectionPanel>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(Logo(30));
    // Three lines of networks.
    const QFontMetrics metrics(ui->memMeetnetten->font());
    ui->memMeetnetten->setFixedHeight(metrics.lineSpacing() * 3 + 2 * ui->memMeetnetten->frameWidth() + 8);
    // Nothing in the panel can be edited, yet its texts keep their normal colours (also in a picture of
    // the window): the disabled colours are the active ones.
    QPalette colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = static_cast<QPalette::ColorRole>(role);
        if (colourRole == QPalette::NoRole)
            continue;
        colours.setBrush(QPalette::Disabled, colourRole, colours.brush(QPalette::Active, colourRole));
    }
    setPalette(colours);
    setEnabled(false);
    // The panel's design height in the pixels of its font, or what its lines need when that is more.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedHeight(std::max(DesignPixels(this, PanelHeight), sizeHint().height()));
}

void TAnalysisSelectionPanel::SetFittingText(QLineEdit* aBox, const QString& aText) {
    aBox->setText(aText);
    aBox->setCursorPosition(0);
    QStyleOptionFrame option;
    option.initFrom(aBox);
    const QSize content(aBox->fontMetrics().horizontalAdvance(aText) + 2 * TextMargin,
                        aBox->sizeHint().height());
    aBox->setMinimumWidth(
        aBox->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, aBox).width());
}

TAnalysisSelectionPanel::~TAnalysisSelectionPanel() = default;

QLineEdit* TAnalysisSelectionPanel::edtPeriode() const {
    return ui->edtPeriode;
}

QLineEdit* TAnalysisSelectionPanel::edtTypeMeetlocatie() const {
    return ui->edtTypeMeetlocatie;
}

QLineEdit* TAnalysisSelectionPanel::edtFilterdiepte() const {
    return ui->edtFilterdiepte;
}

QPlainTextEdit* TAnalysisSelectionPanel::memMeetnetten() const {
    return ui->memMeetnetten;
}

QLabel* TAnalysisSelectionPanel::lblFooter() const {
    return ui->lblFooter;
}
