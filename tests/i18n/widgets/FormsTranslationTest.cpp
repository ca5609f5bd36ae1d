/*
 * Checks how TranslateForm replaces the captions, hints, tab titles, menu texts and combo box
 * items of a form by texts from the language singleton. A sample form offers widgets that must
 * change next to widgets that must stay, and the language file has entries only for the first
 * group. IDs are built from the class name of the form and the object name of the widget, so both
 * have to agree with the table. The fixture creates the singleton and selects English before a
 * test body translates the form.
 */
#include "FormsTranslation.h"

#include "TLanguagesManager.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Stands outside the anonymous namespace, so that its meta-object name is the bare class name that
// prefixes the IDs in Texts. Because Q_OBJECT is used in a source file, the moc output has to be
// included at the end.
class TfrmTranslationTest : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTranslationTest(QWidget* aParent = nullptr) : QWidget(aParent) {
        auto* layout = new QVBoxLayout(this);
        menuBar = new QMenuBar(this);
        menuBar->setObjectName("ActionMainMenuBar1");
        auto* fileMenu = menuBar->addMenu("File");
        auto* hiddenMenu = menuBar->addMenu("Hidden");
        // The invisible menu sits between the two others to show that it takes no number: Help
        // gets the ID mainmenu_1, not mainmenu_2.
        hiddenMenu->menuAction()->setVisible(false);
        auto* helpMenu = menuBar->addMenu("Help");
        actOpen = new QAction("Open", this);
        actOpen->setObjectName("actFileOpenDB");
        fileMenu->addAction(actOpen);
        fileMenu->addSeparator();
        actTagged = new QAction("Keep", this);
        actTagged->setObjectName("actTagged");
        // A dynamic property; an action or button with tag 1 keeps its design text.
        actTagged->setProperty("tag", 1);
        helpMenu->addAction(actTagged);

        lblStof = Add<QLabel>("lblStof", "Stof:", layout);
        lblEmpty = Add<QLabel>("lblEmpty", "", layout);
        // The hint is there to show that an empty caption also keeps the hint from being looked
        // up.
        lblEmpty->setToolTip("design hint");
        lblHint = Add<QLabel>("lblHint", "Periode", layout);
        lblHint->setToolTip("design hint");
        edtText = Add<QLineEdit>("edtText", "0.1", layout);
        edtEmpty = Add<QLineEdit>("edtEmpty", "", layout);
        chkBox = Add<QCheckBox>("chkBox", "Kies", layout);
        btnBitmap = Add<QPushButton>("btnBitmap", "OK", layout);
        // The icon is what sets this button apart from btnPlain, which has none and keeps its
        // caption.
        btnBitmap->setIcon(QPixmap(8, 8));
        btnBitmap->setToolTip("design hint");
        btnTagged = Add<QPushButton>("btnTagged", "OK", layout);
        btnTagged->setIcon(QPixmap(8, 8));
        btnTagged->setToolTip("design hint");
        // Same caption, icon and hint as btnBitmap, so that the tag alone accounts for the
        // different outcome.
        btnTagged->setProperty("tag", 1);
        btnPlain = Add<QPushButton>("btnPlain", "...", layout);
        btnTool = Add<QToolButton>("btnTool", "Zoom", layout);
        txtMemo = new QTextEdit(this);
        txtMemo->setObjectName("txtMemo");
        txtMemo->setPlainText("memo");
        layout->addWidget(txtMemo);

        gbPeriode = new QGroupBox("Periode", this);
        gbPeriode->setObjectName("gbPeriode");
        auto* groupLayout = new QVBoxLayout(gbPeriode);
        // The group box is the parent, so translation has to reach below the direct children of
        // the form.
        rbInGroup = Add<QRadioButton>("rbInGroup", "Eigen keuze", groupLayout, gbPeriode);
        layout->addWidget(gbPeriode);

        rgKeuze = new QGroupBox("Keuze", this);
        rgKeuze->setObjectName("rgKeuze");
        // Marks the box as a radio group: its title is translated without added spaces and the
        // buttons inside are left alone.
        rgKeuze->setProperty("radioGroup", true);
        auto* radioLayout = new QVBoxLayout(rgKeuze);
        rbItem = Add<QRadioButton>("rbItem", "Ja", radioLayout, rgKeuze);
        layout->addWidget(rgKeuze);

        pnlCaption = new QFrame(this);
        pnlCaption->setObjectName("pnlCaption");
        // QFrame has no text property of its own, so this creates a dynamic one, which the
        // translation must read and write as the caption.
        pnlCaption->setProperty("text", "Taal");
        layout->addWidget(pnlCaption);

        tabs = new QTabWidget(this);
        tabs->setObjectName("pcTabs");
        // Created without a parent because addTab hands the page to the tab widget. The tab title
        // is looked up under the object name of this page, not under that of the tab widget.
        tabPage = new QWidget;
        tabPage->setObjectName("tsAlgemeen");
        tabs->addTab(tabPage, "Algemeen");
        layout->addWidget(tabs);

        cbxKeuze = new QComboBox(this);
        cbxKeuze->setObjectName("cbxKeuze");
        cbxKeuze->addItems({"<maak een keuze>", "een", "twee", "drie"});
        // A selection other than the first item, so that a fall back to index 0 or -1 while the
        // items are replaced would be noticed.
        cbxKeuze->setCurrentIndex(2);
        layout->addWidget(cbxKeuze);
    }

    // Sets the caption through the Qt property "text", which labels, line edits and buttons share,
    // so one template serves them all. Without a given parent the widget belongs to the form.
    template <class T>
    T* Add(const QString& aName, const QString& aText, QLayout* aLayout, QWidget* aParent = nullptr) {
        auto* widget = new T(aParent ? aParent : this);
        widget->setObjectName(aName);
        widget->setProperty("text", aText);
        aLayout->addWidget(widget);
        return widget;
    }

    // The pointers do not own anything: the widgets and actions are deleted through their Qt
    // parents, together with the form.
    QMenuBar* menuBar;
    QAction* actOpen;
    QAction* actTagged;
    QLabel* lblStof;
    QLabel* lblEmpty;
    QLabel* lblHint;
    QLineEdit* edtText;
    QLineEdit* edtEmpty;
    QCheckBox* chkBox;
    QPushButton* btnBitmap;
    QPushButton* btnTagged;
    QPushButton* btnPlain;
    QToolButton* btnTool;
    QTextEdit* txtMemo;
    QGroupBox* gbPeriode;
    QRadioButton* rbInGroup;
    QGroupBox* rgKeuze;
    QRadioButton* rbItem;
    QFrame* pnlCaption;
    QTabWidget* tabs;
    QWidget* tabPage;
    QComboBox* cbxKeuze;
};

namespace {

// The plain ID holds the caption, ".Hint" the tool tip and ".Item0" onwards the combo box items.
// Widgets that must stay untouched, such as lblEmpty, btnTagged, btnPlain, txtMemo and rbItem,
// have no entry on purpose: looking one up would give a placeholder and add its ID to IDsNotFound.
const char* const Texts = "ID,\"Nederlands\",\"English, UK\"\n"
                          "TfrmTranslationTest.mainmenu_0, \"&Bestand\", \"&File\"\n"
                          "TfrmTranslationTest.mainmenu_1, \"&Hulp\", \"&Help\"\n"
                          "TfrmTranslationTest.actFileOpenDB, \"Database openen...\", \"Open database...\"\n"
                          "TfrmTranslationTest.lblStof, \"Stof\", \"Substance\"\n"
                          "TfrmTranslationTest.lblHint, \"Periode\", \"Period\"\n"
                          "TfrmTranslationTest.lblHint.Hint, \"Kies de jaren\", \"Choose the years\"\n"
                          "TfrmTranslationTest.edtText, \"nul\", \"zero\"\n"
                          "TfrmTranslationTest.chkBox, \"Aan\", \"On\"\n"
                          "TfrmTranslationTest.btnBitmap, \"Akkoord\", \"OK\"\n"
                          "TfrmTranslationTest.btnBitmap.Hint, \"Keuze bevestigen\", \"Confirm the choice\"\n"
                          "TfrmTranslationTest.btnTool, \"Inzoomen\", \"Zoom in\"\n"
                          "TfrmTranslationTest.gbPeriode, \"Periode\", \"Period\"\n"
                          "TfrmTranslationTest.rbInGroup, \"Eigen selectie\", \"Own selection\"\n"
                          "TfrmTranslationTest.rgKeuze, \"Keuze\", \"Choice\"\n"
                          "TfrmTranslationTest.pnlCaption, \"Taal\", \"Language\"\n"
                          "TfrmTranslationTest.tsAlgemeen, \"Algemeen\", \"General\"\n"
                          "TfrmTranslationTest.cbxKeuze.Item0, \"<maak een keuze>\", \"<make a choice>\"\n"
                          "TfrmTranslationTest.cbxKeuze.Item1, \"een\", \"one\"\n"
                          "TfrmTranslationTest.cbxKeuze.Item2, \"twee\", \"two\"\n"
                          "TfrmTranslationTest.cbxKeuze.Item3, \"drie\", \"three\"\n";

// Each test gets a new fixture object and so a form with its design texts. The form exists before
// SetUp runs, thus before the singleton, which is only needed once TranslateForm is called.
class FormsTranslationTest : public TempDirTest {
protected:
    void SetUp() override {
        TLanguagesManager::DestroySingleton();
        const QString path = Path("Test_Languages.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Texts);
        // Flushes the content before CreateSingleton reads the file by its path.
        file.close();
        QSettings(QSettings::UserScope, "FreaticaTests", "Translation").clear();
        TLanguagesManager::CreateSingleton(QString("FreaticaTests\\Translation"), path);
        // Several Dutch texts, such as "Periode" and "Algemeen", equal the design captions, so
        // only in English does a skipped widget show up.
        TLanguagesManager::GetSingleton().SetLanguage("English, UK");
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }

    TfrmTranslationTest FForm;
};

TEST_F(FormsTranslationTest, ClassNameComesFromTheMetaObject) {
    EXPECT_EQ(FormClassName(&FForm), "TfrmTranslationTest");
}

TEST_F(FormsTranslationTest, CaptionedKindsGetTheirTexts) {
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.lblStof->text(), "Substance");
    EXPECT_EQ(FForm.edtText->text(), "zero");
    EXPECT_EQ(FForm.chkBox->text(), "On");
    EXPECT_EQ(FForm.btnTool->text(), "Zoom in");
    EXPECT_EQ(FForm.rbInGroup->text(), "Own selection");
    EXPECT_EQ(FForm.pnlCaption->property("text").toString(), "Language");
    EXPECT_EQ(FForm.tabs->tabText(0), "General");
    // An empty list means that nothing without an entry was looked up, which covers the memo, the
    // plain button and the hints of widgets that have none. The IDs are printed on failure.
    EXPECT_TRUE(TLanguagesManager::GetSingleton().IDsNotFound().isEmpty())
        << TLanguagesManager::GetSingleton().IDsNotFound().join(", ").toStdString();
}

TEST_F(FormsTranslationTest, EmptyCaptionsStayEmptyAndKeepTheirHints) {
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.lblEmpty->text(), "");
    EXPECT_EQ(FForm.lblEmpty->toolTip(), "design hint");
    EXPECT_EQ(FForm.edtEmpty->text(), "");
}

// A hint is looked up only for a widget that already has a tool tip. lblStof has none, so it stays
// empty instead of showing a placeholder.
TEST_F(FormsTranslationTest, HintsOnlyWhereHintsAreShown) {
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.lblHint->toolTip(), "Choose the years");
    EXPECT_EQ(FForm.lblStof->toolTip(), "");
}

TEST_F(FormsTranslationTest, BitmapButtonGetsCaptionAndHintButTaggedAndPlainButtonsStay) {
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.btnBitmap->text(), "OK");
    EXPECT_EQ(FForm.btnBitmap->toolTip(), "Confirm the choice");
    // In English the caption of btnBitmap equals its design text "OK". Only the switch to Dutch
    // proves that it is translated, and that a form already translated can go to another language.
    TLanguagesManager::GetSingleton().SetLanguage("Nederlands");
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.btnBitmap->text(), "Akkoord");
    EXPECT_EQ(FForm.btnBitmap->toolTip(), "Keuze bevestigen");
    EXPECT_EQ(FForm.btnTagged->text(), "OK");
    EXPECT_EQ(FForm.btnTagged->toolTip(), "design hint");
    EXPECT_EQ(FForm.btnPlain->text(), "...");
    EXPECT_EQ(FForm.txtMemo->toPlainText(), "memo");
}

// The title of an ordinary group box gets one space on either side, that of a radio group does
// not. rbItem keeps "Ja", whereas rbInGroup in the ordinary box is translated.
TEST_F(FormsTranslationTest, GroupBoxGetsSpacesAndRadioGroupKeepsItsItems) {
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.gbPeriode->title(), " Period ");
    EXPECT_EQ(FForm.rgKeuze->title(), "Choice");
    EXPECT_EQ(FForm.rbItem->text(), "Ja");
}

TEST_F(FormsTranslationTest, ComboBoxKeepsItsSelectionWithoutChangeSignals) {
    // Counts both signals together. The text of the selected item does change, from "twee" to
    // "two", yet handlers must not take that for a choice by the user.
    int changes = 0;
    QObject::connect(FForm.cbxKeuze, &QComboBox::currentIndexChanged, [&] { ++changes; });
    QObject::connect(FForm.cbxKeuze, &QComboBox::currentTextChanged, [&] { ++changes; });
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.cbxKeuze->currentIndex(), 2);
    EXPECT_EQ(FForm.cbxKeuze->currentText(), "two");
    EXPECT_EQ(FForm.cbxKeuze->itemText(0), "<make a choice>");
    EXPECT_EQ(FForm.cbxKeuze->itemText(3), "three");
    EXPECT_EQ(changes, 0);
}

TEST_F(FormsTranslationTest, MenuBarItemsAndActionsAreTranslated) {
    TranslateForm(&FForm);
    const QList<QAction*> items = FForm.menuBar->actions();
    // The hidden menu is still among the actions, so there are three items for two numbered IDs;
    // it keeps its design text.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&File");
    EXPECT_EQ(items[1]->text(), "Hidden");
    EXPECT_EQ(items[2]->text(), "&Help");
    EXPECT_EQ(FForm.actOpen->text(), "Open database...");
    EXPECT_EQ(FForm.actTagged->text(), "Keep");
}

// The group box is the telling case: adding spaces to the current title instead of the looked-up
// text would make it grow from " Period " on the second pass.
TEST_F(FormsTranslationTest, TranslatingTwiceEqualsOnce) {
    TranslateForm(&FForm);
    const QString label = FForm.lblStof->text();
    const QString group = FForm.gbPeriode->title();
    const QString item = FForm.cbxKeuze->itemText(1);
    TranslateForm(&FForm);
    EXPECT_EQ(FForm.lblStof->text(), label);
    EXPECT_EQ(FForm.gbPeriode->title(), group);
    EXPECT_EQ(FForm.cbxKeuze->itemText(1), item);
    EXPECT_EQ(FForm.cbxKeuze->currentIndex(), 2);
}

TEST_F(FormsTranslationTest, MissingTextShowsThePlaceholder) {
    // Joins the form after its construction and has no entry in Texts, so the placeholder becomes
    // visible in the label.
    auto* label = new QLabel("Nieuw", &FForm);
    label->setObjectName("lblNieuw");
    TranslateForm(&FForm);
    EXPECT_EQ(label->text(), "Text for TfrmTranslationTest.lblNieuw not found.");
    EXPECT_EQ(TLanguagesManager::GetSingleton().IDsNotFound(), QStringList{"TfrmTranslationTest.lblNieuw"});
}

TEST_F(FormsTranslationTest, OtherWindowsAndUnnamedChildrenAreLeftAlone) {
    auto* dialog = new QDialog(&FForm);
    auto* label = new QLabel("Dialoog", dialog);
    // Bears a name that does have an entry, so descending into the dialog would turn this label
    // into "Substance".
    label->setObjectName("lblStof");
    auto* unnamed = new QLabel("Zonder naam", &FForm);
    TranslateForm(&FForm);
    EXPECT_EQ(label->text(), "Dialoog");
    EXPECT_EQ(unnamed->text(), "Zonder naam");
}

TEST_F(FormsTranslationTest, ExplicitClassNameOverridesTheMetaObject) {
    QWidget plain;
    auto* label = new QLabel("Stof:", &plain);
    label->setObjectName("lblStof");
    // Without the second argument the prefix would be "QWidget", for which the table has no
    // entries.
    TranslateForm(&plain, "TfrmTranslationTest");
    EXPECT_EQ(label->text(), "Substance");
}

TEST_F(FormsTranslationTest, Preconditions) {
    EXPECT_EQ(ExceptionMessage([] { TranslateForm(nullptr); }),
              "FormsTranslation_4.TranslateForm : Form not assigned.");
    // The null form is tested first, while the singleton still exists, so that each message has a
    // single cause. TearDown then calls DestroySingleton with nothing left to destroy.
    TLanguagesManager::DestroySingleton();
    EXPECT_EQ(ExceptionMessage([&] { TranslateForm(&FForm); }),
              "FormsTranslation_4.TranslateForm : TLanguagesManager not created.");
}

} // namespace

#include "FormsTranslationTest.moc"
