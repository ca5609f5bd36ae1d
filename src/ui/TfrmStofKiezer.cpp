/*
 * Lists the substances in a grid, narrows them by the filter text and hands back the ID of the
 * accepted row. FData holds the rows and their filtered selection; the grid is rebuilt from that
 * selection after each change of filter or language. The database or the rows, and the old item if
 * there is one, must be set before the window is shown, because the first showEvent loads and
 * fills everything. FStateActivating stays true until that is done.
 */
#include "TfrmStofKiezer.h"

#include "ui_TfrmStofKiezer.h"

#include "DesignSizes.h"
#include "Exception.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "TDACDatabase.h"
#include "UiTexts.h"

#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>

namespace {

QString Text(const QString& aKey, const QString& aDefault) {
    return LanguageText({QString::fromLatin1(TfrmStofKiezer::ClassName), aKey}, aDefault);
}

const int ColumnWidths[] = {195, 95, 125, 120, 120, 140, 130, 130};
// Index of the hidden column behind the eight that have a width. The headers and the cells in
// FillGrid follow the same order.
constexpr int IDColumn = 8;

} // namespace

TfrmStofKiezer::TfrmStofKiezer(QWidget* aParent)
    : QDialog(aParent), ui(std::make_unique<Ui::TfrmStofKiezer>()) {
    ui->setupUi(this);
    connect(ui->edtFilter, &QLineEdit::textChanged, this, &TfrmStofKiezer::edtFilterChange);
    // Also fires when FillGrid sets the current cell, so the tooltip follows without a click.
    connect(ui->grid, &QTableWidget::currentCellChanged, this,
            [this](int aRow, int aColumn, int, int) { gridSelectCell(aRow, aColumn); });
    connect(ui->grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { gridDblClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmStofKiezer::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmStofKiezer::btnCancelClick);
    FormCreate();
}

TfrmStofKiezer::~TfrmStofKiezer() = default;

void TfrmStofKiezer::FormCreate() {
    FStateActivating = true;
    setResult(QDialog::Rejected);
    FItemOldIDSet = false;
    ApplyTranslatedTexts();
    resize(DesignSize(this, {967, 522}));
}

void TfrmStofKiezer::ApplyTranslatedTexts() {
    FLanguage.Translated();
    TranslateForm(this, QString::fromLatin1(ClassName));
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("Choose a substance")));
    // Plain buttons keep their design text in the translation; these carry words.
    ui->btnOK->setText(Text(QStringLiteral("btnOK"), QStringLiteral("OK")));
    ui->btnCancel->setText(Text(QStringLiteral("btnCancel"), QStringLiteral("Cancel")));
}

void TfrmStofKiezer::changeEvent(QEvent* aEvent) {
    QDialog::changeEvent(aEvent);
    if (!FLanguage.Changed(aEvent))
        return;
    ApplyTranslatedTexts();
    // Before the first activation there are no columns or rows to renew; FormActivate makes them
    // later.
    if (FStateActivating)
        return;
    SetGridHeaders();
    // Names, product groups and authorisations are read in the language; the current substance and
    // the filter stay.
    const int row = ui->grid->currentRow();
    const QTableWidgetItem* idCell = row >= 0 ? ui->grid->item(row, IDColumn) : nullptr;
    if (!FRowsGiven && FDBNotOwned)
        FData.Load(FDBNotOwned);
    FData.ApplyFilter(ui->edtFilter->text());
    const bool hadCurrent = idCell != nullptr;
    // The ID is copied out before FillGrid, which deletes the grid's items and would leave idCell
    // dangling.
    const int64_t current = hadCurrent ? idCell->text().toLongLong() : 0;
    FillGrid();
    UpdateCount();
    // FillGrid has gone to the old item or the first row; the substance that was current is put
    // back if the selection still holds it.
    if (hadCurrent)
        if (const int again = FData.SelectionRowOf(current); again >= 0)
            ui->grid->setCurrentCell(again, 0);
}

void TfrmStofKiezer::SetDB(TDACDatabase* aDB) {
    Assert(aDB != nullptr, Format("%s.%s : %s", {ClassName, "SetDB", "DB not assigned"}));
    Assert(aDB->Connected(), Format("%s.%s : %s", {ClassName, "SetDB", "DB not connected"}));
    // Only the pointer is kept, so the database must outlive its use here: at the first show and
    // at each language switch after it.
    FDBNotOwned = aDB;
}

void TfrmStofKiezer::SetItemOld(int64_t aItemOldID) {
    FItemOldID = aItemOldID;
    // A flag of its own, because 0 is merely the field's initial value and does not tell whether
    // an ID was given.
    FItemOldIDSet = true;
}

void TfrmStofKiezer::SetRows(std::vector<TData> aRows) {
    FData.SetAll(std::move(aRows));
    // Keeps activation and language switches from replacing these rows with those of the database.
    FRowsGiven = true;
}

void TfrmStofKiezer::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    if (FStateActivating) {
        // Activation may widen the window to its columns; it is centred at its final size.
        FormActivate();
        if (const QScreen* current = screen()) {
            const QRect area = current->availableGeometry();
            // The area's own left and top count too, since a second screen need not start at 0. In
            // an area 1920 wide that starts at 0, a window 1000 wide lands at 460.
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }
}

void TfrmStofKiezer::FormActivate() {
    UpdateCount();
    QTableWidget& grid = *ui->grid;
    // The columns must exist first: setHorizontalHeaderLabels labels only the columns the table
    // has.
    grid.setColumnCount(9);
    SetGridHeaders();
    // The names may be long; the columns fit their headers and the user widens them at will.
    FitGridColumns(&grid, std::vector<int>(std::begin(ColumnWidths), std::end(ColumnWidths)), false);
    grid.setColumnHidden(IDColumn, true);
    grid.setMinimumWidth(GridFullWidth(&grid));
    GrowToContent(this);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (!FRowsGiven && FDBNotOwned)
        FData.Load(FDBNotOwned);
    edtFilterChange(QString());
    // The grid was just filled for an empty filter; without the block, clearing leftover text
    // would fill it a second time.
    ui->edtFilter->blockSignals(true);
    ui->edtFilter->clear();
    ui->edtFilter->blockSignals(false);
    ui->edtFilter->setFocus();
    FStateActivating = false;
    // Repeated now that FStateActivating is false, which makes the count label visible.
    UpdateCount();
}

void TfrmStofKiezer::SetGridHeaders() {
    QStringList headers;
    // The column number is padded to two digits, so column 3 asks for the key "grid.col03".
    for (int column = 0; column < 8; ++column)
        headers.append(Text(QStringLiteral("grid.col%1").arg(column, 2, 10, QLatin1Char('0')), QString()));
    headers.append(QStringLiteral("ID"));
    ui->grid->setHorizontalHeaderLabels(headers);
}

void TfrmStofKiezer::edtFilterChange(const QString& aText) {
    FData.ApplyFilter(aText);
    FillGrid();
    UpdateCount();
}

void TfrmStofKiezer::FillGrid() {
    QTableWidget& grid = *ui->grid;
    const std::vector<TData>& rows = FData.Selection();
    grid.clearContents();
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TData& row = rows[r];
        const QString cells[] = {row.Naam,
                                 row.CASNr,
                                 row.ProductGroep,
                                 row.ToelatingBeginDatum2,
                                 row.ToelatingEindDatum2,
                                 row.ToelatingGewasbescherming,
                                 row.ToelatingBiocide,
                                 row.AantalMeetWaarden,
                                 QString::number(row.ItemID)};
        // The table takes ownership of each item and deletes it at the next clearContents.
        for (int c = 0; c < 9; ++c)
            grid.setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (rows.empty())
        return;
    // A negative row means that no old item was set or that the filter hides it; the first row
    // becomes current then.
    const int preselected = FItemOldIDSet ? FData.SelectionRowOf(FItemOldID) : -1;
    grid.setCurrentCell(preselected >= 0 ? preselected : 0, 0);
}

void TfrmStofKiezer::UpdateCount() {
    const int shown = static_cast<int>(FData.Selection().size());
    // With no rows there is no current cell to read an ID from. The disabled button also stops
    // gridDblClick, so the assertion in btnOKClick is not reached that way.
    ui->btnOK->setEnabled(shown > 0);
    ui->lblCount->setVisible(!FStateActivating);
    ui->lblCount->setText(Format(
        "%s : %d", {Text(QStringLiteral("ResultCount"), QStringLiteral("Number of substances")), shown}));
}

void TfrmStofKiezer::gridSelectCell(int aRow, int aColumn) {
    const QTableWidgetItem* item = ui->grid->item(aRow, aColumn);
    // An empty position has no item, and the tooltip is cleared instead of keeping the previous
    // cell's text.
    ui->grid->setToolTip(item ? item->text() : QString());
}

void TfrmStofKiezer::gridDblClick() {
    if (ui->btnOK->isEnabled())
        btnOKClick();
}

void TfrmStofKiezer::btnOKClick() {
    const int row = ui->grid->currentRow();
    const QTableWidgetItem* idCell = row >= 0 ? ui->grid->item(row, IDColumn) : nullptr;
    Assert(idCell != nullptr && !idCell->text().isEmpty(),
           Format("%s.%s : %s", {ClassName, "btnOKClick", "No substance in the current row"}));
    // The ID is read in full: substance IDs are 64-bit.
    FItemNewID = idCell->text().toLongLong();
    accept();
}

void TfrmStofKiezer::btnCancelClick() {
    // FItemNewID is not touched, so a caller must look at the dialog's result before using
    // ItemNewID.
    reject();
}
