/*
 * Shows the details of one well in a two-column grid of labels and values, with a button for its
 * time series. CreatePutInfo reads the well at a position, its network codes and its owner, and
 * hands them to SetPutInfo; ShowPutInfo runs the result as a modal dialog. Labels and the type
 * text come from ApplyTranslatedTexts, which runs at construction, for each new well and on a
 * language change. It depends on FTypeBron, so SetPutInfo stores the type before calling it.
 */
#include "TfrmPutInfo.h"

#include "ui_TfrmPutInfo.h"

#include "DateTimeUtils.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "MissingValues.h"
#include "ShortDateText.h"
#include "TDACDatabase.h"
#include "TdcPut.h"
#include "TimeSeriesLauncher.h"
#include "UiTexts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

const QColor GridLineColour(0xF3, 0xF3, 0xF3);
// Both sizes are design pixels and are converted for the grid before they are applied.
constexpr int LabelColumnWidth = 150;
constexpr int RowHeight = 22;

// The built-in English labels, for a window shown before the language texts are read.
const char* const DefaultRowLabels[TfrmPutInfo::RowCount] = {"Well code",
                                                             "TNO code",
                                                             "Well group",
                                                             "Type of sampling location",
                                                             "Date of installation",
                                                             "Year of installation",
                                                             "Owner",
                                                             "Monitoring networks",
                                                             "X coordinate (RD)",
                                                             "Y coordinate (RD)",
                                                             "Quality code"};

// Cells are drawn without the dotted focus rectangle.
class TNoFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override {
        QStyleOptionViewItem option(aOption);
        // The option arrives const, so the flag is cleared in a copy. Other state bits, such as
        // selected, still reach the base class.
        option.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(aPainter, option, aIndex);
    }
};

// A missing number gives an empty cell instead of the marker value that stands for it.
QString IntegerText(int32_t aValue) {
    return IsMissingInteger(aValue) ? QString() : QString::number(aValue);
}

// The comparison with a space also catches tabs and other control characters. An empty code needs
// no quotes.
bool NeedsQuotes(const QString& aCode) {
    for (const QChar c : aCode)
        if (c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"'))
            return true;
    return false;
}

} // namespace

TfrmPutInfo::TfrmPutInfo(QWidget* aParent)
    : QDialog(aParent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmPutInfo>()) {
    ui->setupUi(this);
    // Below the grid: the time series of this well, for the substance chosen in the main window.
    // Its text follows the language with the window's other texts.
    FbtnTijdreeks = new QPushButton(this);
    FbtnTijdreeks->setObjectName(QStringLiteral("btnTijdreeks"));
    // Disabled until SetPutInfo has stored the ID of a well.
    FbtnTijdreeks->setEnabled(false);
    ui->layoutPutInfo->addWidget(FbtnTijdreeks);
    // FPutID is read at the click, not here, so the button follows the well last set.
    connect(FbtnTijdreeks, &QPushButton::clicked, this, [this] { OpenTimeSeriesOfPut(FPutID); });
    UseDesignFont(this);
    setFixedSize(DesignSize(this, {306, 242 + TimeSeriesButtonHeight}));
    QTableWidget* grid = ui->grdPut;
    grid->setRowCount(RowCount);
    grid->setColumnCount(2);
    grid->setColumnWidth(0, DesignPixels(grid, LabelColumnWidth));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Zero removes the header's own lower limit, which would otherwise follow the font.
    grid->verticalHeader()->setMinimumSectionSize(0);
    QFont bold = grid->font();
    // The current cell is bold.
    bold.setBold(true);
    // Heights are worked out with the bold font, so a row need not change when its cell becomes
    // the current one.
    for (int row = 0; row < RowCount; ++row)
        grid->setRowHeight(row, RowPixels(grid, RowHeight, bold));
    // The view does not take ownership of a delegate; the grid as parent deletes it.
    grid->setItemDelegate(new TNoFocusDelegate(grid));
    // Background and text are both fixed, so the cells stay black on white under a dark palette
    // too.
    grid->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: %1; background-color: white; color: black; }")
            .arg(GridLineColour.name()));
    // Each cell gets its item here, because SetValue and ApplyTranslatedTexts use the items
    // without a null check. The flags omit editing, so the grid is read-only.
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(row, column, item);
        }
    // The active cell is shown in bold.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [grid](int aRow, int aColumn, int aOldRow, int aOldColumn) {
                // The old cell is reset first, then the new one set. Without a previous cell the
                // old position is -1, -1, for which item() returns null and nothing is done.
                for (const auto& [row, column, bold] :
                     {std::tuple{aOldRow, aOldColumn, false}, std::tuple{aRow, aColumn, true}})
                    if (QTableWidgetItem* item = grid->item(row, column)) {
                        QFont font = item->font();
                        font.setBold(bold);
                        item->setFont(font);
                    }
            });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres within the available area, whose origin need not be 0. With left 0, width 1920
        // and a window 306 wide, x becomes 807.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    FormCreate();
}

TfrmPutInfo::~TfrmPutInfo() = default;

void TfrmPutInfo::FormCreate() {
    ApplyTranslatedTexts();
}

void TfrmPutInfo::ApplyTranslatedTexts() {
    FLanguage.Translated();
    setWindowTitle(LanguageText({QString::fromLatin1(ClassName), QStringLiteral("Caption")},
                                QStringLiteral("Well details")));
    TranslateForm(this, QString::fromLatin1(ClassName));
    FbtnTijdreeks->setText(LanguageText({QString::fromLatin1(ClassName), QStringLiteral("btnTijdreeks")},
                                        QStringLiteral("Time series...")));
    // With a negative type, only the caption, form texts and button are translated; the grid is
    // left alone.
    if (FTypeBron < 0)
        return;
    for (int row = 0; row < RowCount; ++row)
        ui->grdPut->item(row, 0)->setText(
            LanguageText({QString::fromLatin1(ClassName), Format("row_%d", {row})},
                         QString::fromLatin1(DefaultRowLabels[row])));
    // Row 3 gets its value here, not in SetPutInfo, so that it follows the language. Type 0 looks
    // up "typebron0" and falls back to "Well".
    SetValue(3, LanguageText({QStringLiteral("TExportManager"), Format("typebron%d", {FTypeBron})},
                             FTypeBron == 1 ? QStringLiteral("Spring") : QStringLiteral("Well")));
}

void TfrmPutInfo::changeEvent(QEvent* aEvent) {
    QDialog::changeEvent(aEvent);
    // Other change events, such as a new font, leave the texts as they are.
    if (FLanguage.Changed(aEvent))
        ApplyTranslatedTexts();
}

void TfrmPutInfo::SetValue(int aRow, const QString& aText) {
    ui->grdPut->item(aRow, 1)->setText(aText);
}

// Fills the window for a well, and can be called again for another. The pointer is not kept: the
// ID, the type and the texts are taken during the call.
void TfrmPutInfo::SetPutInfo(const TdciPut* aPut, const QString& aPutEigenaar,
                             const QStringList& aMeetnetCodes, bool aWaterbedrijfPut) {
    Assert(aPut != nullptr, Format("%s.%s : %s", {ClassName, "SetPutInfo", "aPut not assigned"}));
    // Clearing first matters for the date row, which is skipped below when there is no usable date
    // and would otherwise keep the previous well's.
    for (int row = 0; row < RowCount; ++row)
        SetValue(row, QString());
    FPutID = aPut->PutID();
    FbtnTijdreeks->setEnabled(TimeSeriesAvailable());
    SetValue(0, aPut->Code());
    SetValue(1, aPut->CodeTNO());
    SetValue(2, aPut->PutGroep());
    // A well without a type is a well, as the map counts it.
    FTypeBron = IsMissingInteger(aPut->TypeBron()) ? 0 : aPut->TypeBron();
    // The labels and the type are texts of the language.
    ApplyTranslatedTexts();
    const TDateTime datum = aPut->DatumInrichting();
    // A date in 1900 or earlier is left empty; 1 January 1901 is the first one shown.
    if (datum > 0 && QDateFromDateTime(datum).year() > 1900)
        SetValue(4, ShortDateText(datum));
    SetValue(5, IntegerText(aPut->JaarInrichting()));
    SetValue(6, aPutEigenaar);
    SetValue(7, MeetnetCodesCommaText(aMeetnetCodes));
    // With aWaterbedrijfPut set, an asterisk replaces each coordinate, even a missing one.
    SetValue(8, aWaterbedrijfPut ? QStringLiteral("*") : IntegerText(aPut->X_RD()));
    SetValue(9, aWaterbedrijfPut ? QStringLiteral("*") : IntegerText(aPut->Y_RD()));
    SetValue(10, IntegerText(aPut->KwaliteitsCode()));
    // Every label and value in view, without scrolling.
    QTableWidget* grid = ui->grdPut;
    // Measured last, when the texts are in: columns first, then the grid height, then the window
    // around it.
    FitGridColumns(grid, {LabelColumnWidth, 0});
    grid->setMinimumHeight(GridFullHeight(grid));
    GrowToContent(this);
}

// Joins the codes with commas, quoting where needed and doubling inner quotes. The codes AB, C D
// and E"F become AB,"C D","E""F". An empty list gives an empty text.
QString MeetnetCodesCommaText(const QStringList& aMeetnetCodes) {
    QStringList parts;
    parts.reserve(aMeetnetCodes.size());
    for (const QString& code : aMeetnetCodes)
        parts.append(NeedsQuotes(code) ? QLatin1Char('"') +
                                             QString(code).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                             QLatin1Char('"')
                                       : code);
    return parts.join(QLatin1Char(','));
}

std::unique_ptr<TfrmPutInfo> CreatePutInfo(int32_t aXRD, int32_t aYRD, TDACDatabase* aDatabase) {
    Assert(aDatabase != nullptr, Format("%s : %s", {"CreatePutInfo", "aDatabase not assigned"}));
    QStringList meetnetCodes;
    TdcPut puts(aDatabase);
    // Only the wells at the position are read; in ID order, the first of two at one position is shown.
    puts.SetFilter(QStringLiteral("X_RD=%d"), {aXRD});
    puts.SetFilter(QStringLiteral("Y_RD=%d"), {aYRD});
    puts.SetOrderBy(QStringLiteral("PUTID"));
    puts.Open(omReplace);
    // The item is used only while puts is in scope; SetPutInfo has finished with it before this
    // function returns.
    const TdciPut* put = puts.Item(puts.LocateByXY(aXRD, aYRD, true));
    puts.GetMeetnetCodes(put->PutID(), meetnetCodes);
    const bool waterbedrijfPut = puts.IsWaterbedrijfPut(put->PutID());
    // A well without an owner shows an empty owner; there is no owner row to fetch.
    QString putEigenaar;
    if (!IsMissingInt64(put->PutEigenaarID())) {
        const QVariant code =
            aDatabase->SingleValueFetch(QStringLiteral("PutEigenaarCode"), QStringLiteral("PutEigenaar"),
                                        Format("PutEigenaarID = %d", {put->PutEigenaarID()}));
        // An owner ID for which no code is found also shows as an empty owner.
        putEigenaar = code.isNull() ? QString() : code.toString();
    }
    auto window = std::make_unique<TfrmPutInfo>();
    window->SetPutInfo(put, putEigenaar, meetnetCodes, waterbedrijfPut);
    return window;
}

void ShowPutInfo(int32_t aXRD, int32_t aYRD, TDACDatabase* aDatabase) {
    // exec() blocks until the dialog is closed, after which the window is destroyed here.
    const std::unique_ptr<TfrmPutInfo> window = CreatePutInfo(aXRD, aYRD, aDatabase);
    window->exec();
}
