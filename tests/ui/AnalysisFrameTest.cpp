/*
 * Drives the common frame of the analysis windows through two small windows defined here, one
 * around a grid and one around a chart. Most tests load a few values into the fixture's in-memory
 * store, hand the window the store and a reference value, show it, wait for its content and then
 * read the controls by object name. Message boxes and file dialogs go through Scripted(), which
 * supplies queued file answers and records what was asked, so the order of queueing matters. The
 * last tests need no store: they check writing a grid to a file, greying empty cells and painting
 * cells on bare grids.
 */
#include "AnalysisChartTitles.h"
#include "AnalysisFormOpener.h"
#include "AnalysisFrameTexts.h"
#include "AnalysisGrid.h"
#include "AnalysisHelpers.h"
#include "AnalysisTestSupport.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "SaveFormAsPicture.h"
#include "StringGridUtils.h"
#include "TAnalysisSelectionPanel.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A grid window and a chart window on the frame, with hooks the tests steer.
class TfrmTestGrid : public TAnalysisForm {
public:
    // aFailInitialise is stored in the initialiser list, before the body calls FormCreate, so the
    // Initialise override already finds it set.
    explicit TfrmTestGrid(bool aFailInitialise = false)
        : TAnalysisForm({"TfrmDescriptiveStatistics", "7E97ECBA-080E-42DB-8527-134DC91725EB", {621, 432}}),
          FFailInitialise(aFailInitialise) {
        auto* layout = new QVBoxLayout(Content());
        // The frame finds these labels by object name. Their placeholder text must be gone after
        // showing, when they hold the window title, the substance and the reference.
        for (const char* name : {"pnlTitel1", "pnlTitel2", "pnlTitel3"}) {
            auto* label = new QLabel(QStringLiteral("Titel1"), Content());
            label->setObjectName(QString::fromLatin1(name));
            label->setProperty("tag", 1);
            layout->addWidget(label);
        }
        grid = new QTableWidget(Content());
        grid->setObjectName(QStringLiteral("grid"));
        layout->addWidget(grid);
        auto* footnote = new QLabel(Content());
        footnote->setObjectName(QStringLiteral("lblOnvoldoendeGegevens"));
        footnote->setProperty("tag", 1);
        layout->addWidget(footnote);
        // Comes last, when the named controls exist. It is called from this class's constructor
        // because a virtual call made in the base constructor would not reach the overrides below.
        FormCreate();
    }
    // Counts the calls of FillContent, so a test can tell one fill from none or from a repeated
    // one.
    int Filled = 0;
    // Keeps the argument of each PrepareCapture call in order, which lets a test check that every
    // start of a capture is followed by its end.
    QList<bool> Captures;
    QTableWidget* grid;

protected:
    // The text of this exception comes back between brackets in the message box that
    // FailingInitialisationReportsAndCloses expects.
    void Initialise() override {
        if (FFailInitialise)
            throw Exception(QStringLiteral("no memory"));
    }
    void FillContent() override { ++Filled; }
    void PrepareCapture(bool aCapturing) override { Captures << aCapturing; }

private:
    bool FFailInitialise;
};

// Stands in for a chart window whose setter takes a caption as well as the store. It declares no
// meta-object of its own, so code that looks for it casts to TAnalysisForm first.
class TfrmTestChart : public TAnalysisForm {
public:
    TfrmTestChart()
        : TAnalysisForm({"TfrmFrequencyChart", "378F7528-D14A-43FC-BCEC-C9D89F68C4BA", {654, 552}, true}) {
        auto* layout = new QVBoxLayout(Content());
        auto* view = new QChartView(Content());
        view->setObjectName(QStringLiteral("Chart"));
        layout->addWidget(view);
        FormCreate();
    }
    // Hides the one-argument setter of the base class. The fixture's Show calls that one-argument
    // form and so does not compile for this window; set the store and the reference by hand and
    // call ShowPrepared instead.
    void SetMeetWaarden(const TMeetWaardenCached* aMeetWaarden, const QString& aStofCaption) {
        TAnalysisForm::SetMeetWaarden(aMeetWaarden);
        StofCaption = aStofCaption;
    }
    QString StofCaption;

protected:
    // Leaves the chart untouched, so the titles and panel texts the tests find are the work of the
    // frame alone.
    void FillContent() override {}
};

class AnalysisFrameTest : public AnalysisWindowTest {};

TEST_F(AnalysisFrameTest, GridWindowHeaderPanelAndFooter) {
    // No period is selected, yet the panel must show one: 2004 t/m 2011, the lowest and highest
    // year loaded here.
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1, .Jaar = 2004, .Boven = 2.5, .Onder = 10.125},
          {.PutID = 2, .BuisID = 2, .MonsterID = 2, .Jaar = 2011, .Boven = 1.0, .Onder = 4.0}});
    // Load has already applied a selection, so the depth filter needs a second ApplySelection to
    // count.
    FStore.SetSelectionFilterDiepte(1.0, 10.125);
    FStore.ApplySelection();
    TfrmTestGrid form;
    ASSERT_TRUE(form.CanStart());
    EXPECT_EQ(form.ModalResultAtCreation(), QDialog::Rejected);
    EXPECT_EQ(form.windowTitle(), "Beschrijvende statistiek");
    EXPECT_EQ(form.size(), DesignSize(&form, QSize(621, 432)));
    auto* footnote = Control<QLabel>(form, "lblOnvoldoendeGegevens");
    EXPECT_EQ(footnote->text(), "* = te weinig meetwaarden voor een betrouwbare P90");
    EXPECT_TRUE(footnote->isHidden());
    // Translated from the language file; the texts set at run time are left alone.
    EXPECT_EQ(Control<QLabel>(form, "lblPeriode")->text(), "Periode");
    EXPECT_EQ(form.actSaveAsPicture()->text(), "Opslaan als afbeelding...");
    // The footer still has its placeholder before the window is shown; the same label is read
    // again after Show.
    EXPECT_EQ(Control<QLabel>(form, "lblFooter")->text(), "<this text should not show>");

    // Returns only after ContentReady, so the checks below see the finished window without any
    // waits of their own.
    Show(form, 0.1, QStringLiteral("Norm"));
    EXPECT_EQ(form.Filled, 1);
    EXPECT_EQ(Control<QLabel>(form, "pnlTitel1")->text(), "Beschrijvende statistiek");
    // The name comes from the data source, where SetUp stored it under StofID.
    EXPECT_EQ(Control<QLabel>(form, "pnlTitel2")->text(), "atrazine");
    EXPECT_EQ(Control<QLabel>(form, "pnlTitel3")->text(), "Norm: 0.1 µg/L");
    EXPECT_EQ(Control<QLineEdit>(form, "edtPeriode")->text(), "2004 t/m 2011");
    EXPECT_EQ(Control<QLineEdit>(form, "edtTypeMeetlocatie")->text(), "Put");
    // 10.125 is exact in binary and lies halfway between 10.12 and 10.13, so this pins the
    // rounding of a tie: upwards, not to the even digit.
    EXPECT_EQ(Control<QLineEdit>(form, "edtFilterdiepte")->text(), "1.00 t/m 10.13");
    EXPECT_EQ(Control<QPlainTextEdit>(form, "memMeetnetten")->toPlainText(), "");
    EXPECT_EQ(Control<QLabel>(form, "lblFooter")->text(),
              AnalysisFooterText(QStringLiteral("4.3.2"), QDate(2023, 12, 14)));
    // Disabled, yet its texts keep their colour in a picture.
    EXPECT_FALSE(form.pnlSelectie()->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(form, "edtPeriode")->isReadOnly());
    const QPalette& colours = Control<QLineEdit>(form, "edtPeriode")->palette();
    EXPECT_EQ(colours.color(QPalette::Disabled, QPalette::Text),
              colours.color(QPalette::Active, QPalette::Text));
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(AnalysisFrameTest, ChartWindowTitlesAndSpringPanel) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1, .TypeBron = 1, .Jaar = 2004}}, 1);
    TfrmTestChart form;
    // Both setters must run before ShowPrepared, which only shows the window and waits.
    form.SetMeetWaarden(&FStore, QStringLiteral("atrazine (1912-24-9)"));
    form.SetReferentie(0.5, QStringLiteral("Criterium"));
    AnalysisWindowTest::ShowPrepared(form);
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    EXPECT_EQ(ChartTitleText(chart), "Cumulatieve frequentieverdeling van de meetwaarden");
    // The subtitle has the bare substance name from the store, not the longer caption passed to
    // the setter, which is checked separately below.
    EXPECT_EQ(ChartSubtitleLines(chart), QStringList({"atrazine", "Criterium: 0.5 µg/L"}));
    EXPECT_EQ(Control<QLineEdit>(form, "edtTypeMeetlocatie")->text(), "Bron");
    // For type 1 a fixed sentence takes the place of a depth range.
    EXPECT_EQ(Control<QLineEdit>(form, "edtFilterdiepte")->text(), "niet van toepassing bij bronnen");
    EXPECT_EQ(form.StofCaption, "atrazine (1912-24-9)");
}

TEST_F(AnalysisFrameTest, PanelTexts) {
    EXPECT_EQ(PeriodeText(1990, 2020), "1990 t/m 2020");
    // A missing bound prints as nothing while the separator stays, hence the leading blank.
    EXPECT_EQ(PeriodeText(MissingInteger, 2020), " t/m 2020");
    EXPECT_EQ(FilterdiepteText(0, 0.0, 12.345, "TfrmDescriptiveChart1", "X"), "0.00 t/m 12.35");
    EXPECT_EQ(FilterdiepteText(0, MissingDouble, MissingDouble, "TfrmDescriptiveChart1", "X"), " t/m ");
    // The depths 1.0 and 2.0 are ignored for type 1.
    EXPECT_EQ(FilterdiepteText(1, 1.0, 2.0, "TfrmDescriptiveChart2", "X"), "niet van toepassing bij bronnen");
    // The store refuses other types, so this reaches a window only through a fault of the program.
    EXPECT_EQ(ExceptionMessage([] {
                  FilterdiepteText(2, 1.0, 2.0, "TfrmDescriptiveChart1",
                                   "7F6672DC-B78F-4022-A7FB-A801E09A6095");
              }),
              "Internal error GUID=7F6672DC-B78F-4022-A7FB-A801E09A6095");
    EXPECT_EQ(TypeMeetlocatieText(0), "Put");
    EXPECT_EQ(ReferentieText("Norm", 0.1), "Norm: 0.1 µg/L");
    // The reference is written without trailing zeros, so 2.0 gives "2", unlike the depths, which
    // have two decimals.
    EXPECT_EQ(ReferentieText("Norm", 2.0), "Norm: 2 µg/L");
}

TEST_F(AnalysisFrameTest, FailingInitialisationReportsAndCloses) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1}});
    TfrmTestGrid form(true);
    EXPECT_FALSE(form.CanStart());
    // The message is there before the window is shown. ASSERT stops the test here, because the
    // next check indexes the list.
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text,
              QApplication::applicationDisplayName() + " kon niet worden gestart. \r\r(no memory)");
    // Show also waits for ContentReady, so a window that failed to start must still give that
    // signal or the helper reports a failure.
    Show(form);
    // Closing may need another turn of the event loop, hence the wait. FillContent must not have
    // run by then.
    EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
    EXPECT_EQ(form.Filled, 0);
}

TEST_F(AnalysisFrameTest, EscClosesFromAnyControlOtherKeysDoNot) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1}});
    TfrmTestGrid form;
    Show(form);
    // Every key press has its own event object, because sending an event changes its accepted
    // flag.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(form.grid, &other);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(form.isVisible());
    // Esc in an open menu closes the menu only.
    QKeyEvent menuEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.FileMenu(), &menuEsc);
    EXPECT_TRUE(form.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to a control inside the window instead of the form, so the window closes only if the
    // key is caught for its children too.
    QApplication::sendEvent(Control<QLineEdit>(form, "edtPeriode"), &esc);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(AnalysisFrameTest, PictureLeavesOutTheMenuBar) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1}});
    TfrmTestGrid form;
    Show(form);
    // The extension of the chosen name is the only difference between the passes, so both formats
    // must come out of the same action.
    for (const char* name : {"picture.bmp", "picture.png"}) {
        // Each file dialog takes one answer from the queue. With the queue empty the dialog counts
        // as cancelled, which the later part of this test uses.
        Scripted().FileAnswers.enqueue(Path(name));
        form.actSaveAsPictureExecute();
        const QImage picture(Path(name));
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), QSize(form.width(), form.height() - form.MenuBar()->height()));
    }
    // Without this the size check above would also hold for a menu bar of no height and prove
    // nothing.
    EXPECT_GT(form.MenuBar()->height(), 0);
    // Two pictures, each with a true before the capture and a false after it.
    EXPECT_EQ(form.Captures, QList<bool>({true, false, true, false}));
    const auto& dialog = Scripted().FileDialogs.front();
    EXPECT_EQ(dialog.Path, "Beschrijvende statistiek.bmp");
    EXPECT_EQ(dialog.Filter, "BMP files (*.bmp)|*.bmp|PNG files (*.png)|*.png|All files (*.*)|*.*");
    EXPECT_TRUE(dialog.ConfirmOverwrite);
    EXPECT_TRUE(QImage(Path("picture.bmp")).save(Path("check.bmp"), "BMP"));

    // Cancelled: nothing is written; unwritable: the error box, the window stays. The message names the
    // window's meta-object class, which this test window does not declare.
    form.actSaveAsPictureExecute();
    Scripted().FileAnswers.enqueue(Path("missing/picture.bmp"));
    form.actSaveAsPictureExecute();
    // The cancelled save before this must have added no message, so the only one belongs to the
    // unwritable path.
    ASSERT_EQ(Scripted().Messages.size(), 1);
    // Only the start is compared, because the part after SystemMsg is worded by the system.
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(
        QStringLiteral("Cannot access file \"%1\" from TAnalysisForm.SaveFormAsPicture. (SystemMsg=")
            .arg(Path("missing/picture.bmp"))))
        << Scripted().Messages[0].Text.toStdString();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(AnalysisFrameTest, SourceDataExport) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1}, {.PutID = 2, .BuisID = 2, .MonsterID = 2}});
    TfrmTestGrid form;
    Show(form);
    form.actExportSourceDataExecute(); // cancelled
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    Scripted().FileAnswers.enqueue(Path("bron.csv"));
    form.actExportSourceDataExecute();
    Scripted().FileAnswers.enqueue(Path("missing/bron.csv"));
    form.actExportSourceDataExecute();
    // All three attempts ask for a file, but only two end in a message: the cancelled one stays
    // silent.
    ASSERT_EQ(Scripted().FileDialogs.size(), 3);
    EXPECT_EQ(Scripted().FileDialogs[0].Path, "BrondataExport.csv");
    EXPECT_EQ(Scripted().FileDialogs[0].Filter, "CSV bestanden (*.csv)|*.csv|Alle bestanden (*.*)|*.*");
    EXPECT_TRUE(Scripted().FileDialogs[0].ConfirmOverwrite);
    ASSERT_EQ(Scripted().Messages.size(), 2);
    // One line is counted for each value loaded.
    EXPECT_EQ(Scripted().Messages[0].Text, "2 data regels geschreven.");
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(QFile::exists(Path("bron.csv")));
    EXPECT_EQ(Scripted().Messages[1].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Scripted().Messages[1].Text.startsWith("Cannot access file"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(AnalysisFrameTest, OpenerFollowsTheCallingOrderAndReleasesTheWindow) {
    Load({{.PutID = 1, .BuisID = 1, .MonsterID = 1}});
    TMainActionArgs args;
    args.MeetWaarden = &FStore;
    args.ReferentieWaarde = 0.25;
    args.ReferentieNaam = QStringLiteral("Limiet");
    args.StofText = QStringLiteral("atrazine (1912-24-9)");
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // opener has released the window.
    QPointer<TfrmTestChart> opened;
    QString subtitle;
    // Set in the second callback, and true only if the reference name was already on the window
    // when that callback ran.
    bool ranAfterReferentie = false;
    // Closes the modal window once its content is shown.
    QTimer closer;
    // OpenAnalysisForm blocks in a modal loop, so the window can only be inspected and closed from
    // a timer running inside that loop. A tick that comes before the window is active or activated
    // does nothing, and the next one tries again.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TAnalysisForm*>(QApplication::activeModalWidget());
            form && form->Activated()) {
            // The downcast holds because this test opens no other kind of analysis window.
            opened = static_cast<TfrmTestChart*>(form);
            subtitle = ChartSubtitleLines(opened->findChild<QChartView*>("Chart")->chart()).value(1);
            form->close();
        }
    });
    closer.start(20);
    // The first callback hands over the data and the second runs once the reference is set. The
    // call returns after the timer has closed the window.
    OpenAnalysisForm<TfrmTestChart>(
        args, [&](TfrmTestChart& aForm) { aForm.SetMeetWaarden(args.MeetWaarden, args.StofText); },
        [&](TfrmTestChart& aForm) { ranAfterReferentie = aForm.RefText() == "Limiet"; });
    EXPECT_TRUE(ranAfterReferentie);
    EXPECT_EQ(subtitle, "Limiet: 0.25 µg/L");
    EXPECT_TRUE(opened.isNull()); // released

    // A failure before the modal loop still releases the window.
    EXPECT_THROW(OpenAnalysisForm<TfrmTestChart>(
                     args, [&](TfrmTestChart& aForm) { aForm.SetMeetWaarden(nullptr, {}); }),
                 EAssertionFailed);
}

TEST(StringGridUtilsTest, SaveToFileWritesHeaderAndRowsUnquoted) {
    QTemporaryDir folder;
    QTableWidget grid(1, 2);
    SetGridHeader(&grid, 0, QStringLiteral("a"));
    // A header with the separator in it shows that texts are written as they are: the two headers
    // read back as "a,b,c".
    SetGridHeader(&grid, 1, QStringLiteral("b,c"));
    SetGridCell(&grid, 0, 0, QStringLiteral("1.5"));
    const QString path = folder.filePath(QStringLiteral("grid.csv"));
    SaveToFile(&grid, path, QStringLiteral(","));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second cell was never set, yet its column still counts, giving "1.5," with nothing after
    // the separator. Reading without text mode keeps the line ends visible as CR and LF.
    EXPECT_EQ(file.readAll(), QByteArray("a,b,c\r\n1.5,\r\n"));

    const QString missing = folder.filePath(QStringLiteral("none/grid.csv"));
    EXPECT_EQ(ExceptionMessage([&] { SaveToFile(&grid, missing, QStringLiteral(",")); }),
              QStringLiteral("Cannot access file \"%1\" from StringGridUtils_2.SaveToFile. "
                             "(SystemMsg=\"No such file or directory\")")
                  .arg(missing));
    // A path of blanks is refused as a faulty call, unlike the missing folder above, which is
    // reported as a file error.
    EXPECT_THROW(SaveToFile(&grid, QStringLiteral("  "), QStringLiteral(",")), EAssertionFailed);
}

TEST(AnalysisGridTest, EmptyCellsBelowTheHeaderAreButtonFace) {
    QTableWidget grid(2, 2);
    SetGridCell(&grid, 0, 0, QStringLiteral("x"));
    // This cell has an item with an empty text, while (0, 1) and (1, 0) have no item at all. Both
    // kinds count as empty.
    SetGridCell(&grid, 1, 1, QString());
    PaintEmptyCells(&grid);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // A cell with text must get no background of its own.
    EXPECT_FALSE(grid.item(0, 0)->data(Qt::BackgroundRole).isValid());
    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {1, 1}}) {
        // The painter has to create the items that were missing; ASSERT guards the dereference
        // below.
        ASSERT_NE(grid.item(row, column), nullptr);
        EXPECT_EQ(grid.item(row, column)->background().color(), face);
    }
}

// The plain cell painter draws exactly what the style draws: the grids of the analysis windows in their
// own font and style sheet, with centred, left and right texts, empty grey cells, a bold cell, a text
// too wide for its cell, a selected row with the focus, and in a window that is not active.
TEST(AnalysisGridTest, PlainCellsArePaintedAsTheStylePaintsThem) {
    // Builds the same window from scratch for each call and returns an image of its cells, so two
    // calls differ only in the delegate or the selection.
    const auto picture = [](bool aPlain, bool aSelected) {
        QWidget window;
        UseDesignFont(&window);
        QTableWidget grid(4, 4, &window);
        PrepareAnalysisGrid(&grid, 20);
        if (aPlain)
            UsePlainCellDelegate(&grid);
        grid.resize(420, 160);
        const QStringList texts{"2001",
                                "12345",
                                "",
                                "0.1",
                                "Totaal",
                                "",
                                "*",
                                "99.9",
                                "",
                                "a text much "
                                "wider than its column",
                                "7",
                                "",
                                "3",
                                "4.5",
                                "",
                                "1"};
        for (int i = 0; i < texts.size(); ++i) {
            // Index i goes to row i / 4 and column i % 4, and the alignment follows i % 3. The
            // long text has i = 9: row 2, column 1, centred.
            const Qt::Alignment alignment = i % 3 == 0   ? Qt::AlignCenter
                                            : i % 3 == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                                         : Qt::AlignRight | Qt::AlignVCenter;
            SetGridCell(&grid, i / 4, i % 4, texts[i], alignment);
        }
        PaintEmptyCells(&grid);
        QFont bold = grid.font();
        bold.setBold(true);
        grid.item(3, 0)->setFont(bold);
        if (aSelected) {
            grid.setFocus();
            grid.setCurrentCell(1, 1);
        }
        window.show();
        // Lets the pending show, layout and focus events happen before the picture is taken.
        QApplication::processEvents();
        return grid.viewport()->grab().toImage();
    };
    // Whole images are compared, so a single differing pixel fails the test.
    for (bool selected : {false, true})
        EXPECT_TRUE(picture(true, selected) == picture(false, selected)) << selected;
}

} // namespace
