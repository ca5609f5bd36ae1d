/*
 * Collects the text IDs that the program looks up and checks that the language file answers them.
 * One collector reads the sources as plain text and picks out calls with literal IDs, a second
 * parses the .ui files into a tree of TNode and walks it with TUiCollector, and a third returns a
 * fixed list. The resulting lists go to ExpectAllPresent, which asks the TLanguagesManager
 * singleton that the fixture creates anew for each test. Further tests compare the two languages
 * with each other and run the collectors on small samples with known results.
 */
#include "TLanguagesManager.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QXmlStreamReader>

#include <memory>

// The language file beside the program must answer every text the program asks for, in both
// languages: a missing ID must fail here, not show up as a placeholder on a user's screen. The IDs
// are collected from the sources (look-ups with literal IDs), from the forms that are translated
// (their object names, by the rules of the window translation) and from the look-ups the program
// builds at run time (listed below).
namespace {

// This is the copy in the source tree. LiesBesideTheProgram checks that the one next to the
// executable has the same text.
QString LanguageFile() {
    return SourceDir() + "/resources/Freatica_Languages.txt";
}

QString ReadText(const QString& aPath) {
    QFile file(aPath);
    // A file that cannot be opened reads as empty text. OwnClassName and IsTranslatedForm rely on
    // this when they try a neighbouring file that may not exist.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList SourceFiles(const QString& aRoot, const QStringList& aPatterns) {
    QStringList files;
    QDirIterator it(aRoot, aPatterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // A directory iterator promises no order. Sorting keeps the collected IDs in a fixed sequence,
    // which the collector tests compare exactly.
    files.sort();
    return files;
}

// ---- Look-ups written in the sources ------------------------------------------------------------

// The argument text of the call whose opening parenthesis is at aOpen, or empty when unbalanced.
QString CallArguments(const QString& aText, qsizetype aOpen) {
    // The scan starts on the opening parenthesis itself, which raises the depth to 1. The closing
    // one that brings it back to 0 ends the call.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = aOpen; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        // Brackets inside a string never reach this point. In GetText({"A", "("}) + 1 the quoted
        // parenthesis is not counted, and the result is {"A", "("}.
        if (c == '"')
            inString = true;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return aText.mid(aOpen + 1, i - aOpen - 1);
    }
    return QString();
}

// Cuts at commas that lie outside strings and outside every bracket pair. An argument such as
// Format("x%d", {1, 2}) therefore stays in one piece.
QStringList SplitTopLevel(const QString& aText) {
    QStringList parts;
    int depth = 0;
    bool inString = false;
    QString current;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (inString) {
            current += c;
            // An escape is copied together with the character after it, so that an escaped quote
            // is not taken for the end of the string.
            if (c == '\\' && i + 1 < aText.size())
                current += aText[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']')
            --depth;
        if (c == ',' && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    // A blank remainder is dropped, so empty text gives an empty list, which LiteralLookUps takes
    // as a call without arguments. A blank part between two commas is kept.
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

// The value of a literal element ("x", QStringLiteral("x"), QString("x"), u"x"_s) or of a class name
// constant; empty when the element is computed at run time.
QString ElementValue(const QString& aElement, const QString& aOwnClassName) {
    // The greedy group runs to the last parenthesis of the element, so a wrapper around another
    // call keeps its full content.
    static const QRegularExpression wrapped(
        R"re(^(?:QStringLiteral|QString|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)\s*\((.*)\)$)re");
    // Neither quotes nor backslashes are accepted inside, so a literal with escapes or two
    // adjoining literals give no value.
    static const QRegularExpression literal(R"re(^u?"([^"\\]*)"(?:_s|_L1)?$)re");
    static const QRegularExpression qualified(R"re(^(\w+)::ClassName$)re");
    const QString element = aElement.trimmed();
    // The wrapper is peeled off and its content judged again, so
    // QString::fromLatin1(TfrmMain_FRT::ClassName) ends as TfrmMain_FRT.
    if (const auto match = wrapped.match(element); match.hasMatch())
        return ElementValue(match.captured(1), aOwnClassName);
    if (const auto match = literal.match(element); match.hasMatch())
        return match.captured(1);
    // The name before the "::" is taken as the value without reading that class, so the result is
    // right only where the constant spells its own class name.
    if (const auto match = qualified.match(element); match.hasMatch())
        return match.captured(1);
    if (element == "ClassName")
        return aOwnClassName;
    return QString();
}

// The class name constant declared for the classes of a source file (its header included).
QString OwnClassName(const QString& aPath) {
    static const QRegularExpression declaration(R"re(ClassName\s*=\s*"(\w+)")re");
    // As a set, the same name found in both the source and its header counts once.
    QSet<QString> names;
    const QFileInfo info(aPath);
    for (const QString& path : {aPath, info.dir().filePath(info.completeBaseName() + ".h")}) {
        auto it = declaration.globalMatch(ReadText(path));
        while (it.hasNext())
            names.insert(it.next().captured(1));
    }
    // With several different names it is unclear which one a bare ClassName means. The empty
    // result then makes LiteralID give up on look-ups that use it.
    return names.size() == 1 ? *names.begin() : QString();
}

// Sorts out lists of strings that are no IDs: the first part has to look like a class name or be
// "Application".
bool StartsLikeAnOwner(const QString& aFirst) {
    return aFirst.startsWith('T') || aFirst == "Application";
}

// The ID of a look-up given as literal elements; empty when an element is computed at run time.
QString LiteralID(const QStringList& aElements, const QString& aOwnClassName) {
    QStringList values;
    for (const QString& element : aElements) {
        const QString value = ElementValue(element, aOwnClassName);
        // One part without a value drops the whole ID, since half an ID cannot be checked. Such
        // look-ups belong in BuiltLookUps.
        if (value.isEmpty())
            return QString();
        values.append(value);
    }
    // An ID needs an owner and at least one key.
    if (values.size() < 2 || !StartsLikeAnOwner(values[0]))
        return QString();
    return values.join('.');
}

// Look-ups with literal IDs: GetText("A.B"), GetText({Owner, "B"}), wrappers whose name ends in
// "Text" called with an owner and literal keys (LanguageText({ClassName, "Caption"}, default),
// SomeText(ClassName, "Count", "X")), and error builders whose name ends in "Error" given the ID as a
// braced list (AnalysisError(ClassName, "Count", {ClassName, "Count", "NotQueryOpened"})).
QStringList LiteralLookUps(const QString& aRoot) {
    // Declarations and definitions match this pattern too, but their parameters have no literal
    // value and so yield no ID.
    static const QRegularExpression call(R"re(\b(\w*(?:Text|Error))\s*\()re");
    // The dot has to match line breaks as well, because a braced list may be spread over several
    // lines.
    static const QRegularExpression braced(R"re(^(?:QStringList\s*)?\(?\s*\{(.*)\}\s*\)?$)re",
                                           QRegularExpression::DotMatchesEverythingOption);
    // These names end like a look-up but do not require a text to exist. HasText, for one, only
    // asks whether there is one.
    static const QSet<QString> notLookUps = {
        "HasText",    "setText",     "SetText",  "setPlainText",       "setToolTip",
        "setTabText", "setItemText", "ReadText", "AnalysisFooterText", "RaiseInternalError"};
    QStringList ids;
    for (const QString& path : SourceFiles(aRoot, {"*.cpp", "*.h"})) {
        const QString text = ReadText(path);
        const QString owner = OwnClassName(path);
        // A match ends at the opening parenthesis, so the search goes on inside the arguments and
        // also finds a look-up nested in another call.
        auto it = call.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            const QString name = match.captured(1);
            if (notLookUps.contains(name))
                continue;
            // The last character of the match is the opening parenthesis, which is where
            // CallArguments has to start.
            const QStringList arguments = SplitTopLevel(CallArguments(text, match.capturedEnd(0) - 1));
            if (arguments.isEmpty())
                continue;
            const bool textCall = name.endsWith("Text");
            // A single argument to GetText is a complete ID only if it has a dot. Anything else
            // goes on to the braced form below.
            if (textCall && arguments.size() == 1 && name == "GetText") {
                const QString single = ElementValue(arguments[0], owner);
                if (single.contains('.')) {
                    ids.append(single);
                    continue;
                }
            }
            // Braced arguments; for a look-up wrapper only the first argument names the text.
            bool found = false;
            // An error builder may carry its ID list in any argument, so all of them are tried.
            // For a text call a later list is not an ID and must not be read as one.
            for (qsizetype i = 0; i < arguments.size() && (!textCall || i == 0); ++i) {
                const auto brace = braced.match(arguments[i]);
                if (!brace.hasMatch())
                    continue;
                const QString id = LiteralID(SplitTopLevel(brace.captured(1)), owner);
                if (!id.isEmpty())
                    ids.append(id);
                // Set even when the list gave no ID, so that a braced look-up with a run-time part
                // is not tried again as plain arguments.
                found = true;
            }
            // Without braces the arguments themselves are the parts: LanguageText(ClassName,
            // "Count", "NotQueryOpened") in the class TSample gives TSample.Count.NotQueryOpened.
            if (!found && textCall) {
                const QString id = LiteralID(arguments, owner);
                if (!id.isEmpty())
                    ids.append(id);
            }
        }
    }
    // Duplicates stay in the list; ExpectAllPresent reports each missing ID once.
    return ids;
}

// ---- Forms that are translated ------------------------------------------------------------------

struct TNode {
    QString Tag;
    QXmlStreamAttributes Attributes;
    QString Text;
    // Each node owns its children. Pointers to a node remain valid when this vector grows, since
    // only the owning pointers move.
    std::vector<std::unique_ptr<TNode>> Children;

    QString Attribute(const char* aName) const { return Attributes.value(QLatin1String(aName)).toString(); }
    // The result is borrowed from the tree and is null when no child has both the tag and the
    // name.
    const TNode* Child(const QString& aTag, const QString& aName) const {
        for (const auto& child : Children)
            if (child->Tag == aTag && child->Attribute("name") == aName)
                return child.get();
        return nullptr;
    }
    // The value of <property name=aName> (string, number or bool).
    QString Property(const QString& aName) const {
        const TNode* property = Child("property", aName);
        if (!property || property->Children.empty())
            return QString();
        const TNode& value = *property->Children.front();
        // The value sits one level down, as in <property><string>Stof</string></property>. If that
        // element has no text of its own, the text of its first child is used.
        return value.Text.isEmpty() && !value.Children.empty() ? value.Children.front()->Text : value.Text;
    }
    // Tells a property that is present from one with a text: an icon given by theme has no text,
    // so Property would return an empty string for it.
    bool HasProperty(const QString& aName) const { return Child("property", aName) != nullptr; }
    // A tab page keeps its caption in an <attribute> element, not in a <property>, so Property
    // does not find it.
    QString Title() const {
        const TNode* attribute = Child("attribute", "title");
        return attribute && !attribute->Children.empty() ? attribute->Children.front()->Text : QString();
    }
};

std::unique_ptr<TNode> ParseUi(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QXmlStreamReader xml(&file);
    // The root is a nameless node above the document element, so <ui> becomes its first child.
    auto root = std::make_unique<TNode>();
    std::vector<TNode*> stack{root.get()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            auto node = std::make_unique<TNode>();
            node->Tag = xml.name().toString();
            node->Attributes = xml.attributes();
            // Taken before the move below, which leaves node empty.
            TNode* raw = node.get();
            stack.back()->Children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (xml.isEndElement()) {
            // The reader reports an error on unbalanced tags instead of a surplus end, so the root
            // is never popped.
            stack.pop_back();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // The reader may deliver one text in several pieces, hence the appending. Pure white
            // space is left out, or the indentation of the file would count as text.
            stack.back()->Text += xml.text().toString();
        }
    }
    // A parse error also ends the loop, and the caller then gets the part of the tree read so far.
    return root;
}

// Walks one form and gathers its IDs in document order. VisitWidget and VisitLayout find the
// objects, Translate decides by class and properties which keys an object has, and Caption and Add
// write them to FIDs.
class TUiCollector {
public:
    explicit TUiCollector(const QString& aClassName) : FClassName(aClassName) {}

    // Handles the children and not the widget itself, so the form passed in at the start gets no
    // ID from here.
    void VisitWidget(const TNode& aWidget, const TNode* aParent) {
        for (const auto& child : aWidget.Children) {
            if (child->Tag == "widget") {
                Translate(*child, &aWidget);
                VisitWidget(*child, &aWidget);
            } else if (child->Tag == "action" && child->Property("tag") != "1") {
                Add({child->Attribute("name")});
            } else if (child->Tag == "layout") {
                // A layout is no widget, so the widgets in it are given the surrounding widget as
                // their parent.
                VisitLayout(*child, &aWidget);
            }
        }
    }

    QStringList FIDs;

private:
    void VisitLayout(const TNode& aLayout, const TNode* aOwner) {
        for (const auto& item : aLayout.Children) {
            // A layout wraps its content in <item> elements, which is why there is one more level
            // to go through here than under a widget.
            for (const auto& child : item->Children) {
                if (child->Tag == "widget") {
                    Translate(*child, aOwner);
                    VisitWidget(*child, aOwner);
                } else if (child->Tag == "layout") {
                    // The owner is passed on unchanged, so a radio button deep in nested layouts
                    // still sees its group box.
                    VisitLayout(*child, aOwner);
                }
            }
        }
    }

    void Add(const QStringList& aParts) { FIDs.append(FClassName + "." + aParts.join('.')); }

    void Caption(const TNode& aWidget, const QString& aCaption) {
        // An object without a caption has no hint key either, even if it has a tooltip.
        if (aCaption.isEmpty())
            return;
        const QString name = aWidget.Attribute("name");
        Add({name});
        if (!aWidget.Property("toolTip").isEmpty() || aWidget.Property("showHint") == "true")
            Add({name, "Hint"});
    }

    // The order of the tests matters for a QWidget that is a tab page: it is caught by its parent
    // before the last branch, so it takes the tab title and not a text property.
    void Translate(const TNode& aWidget, const TNode* aParent) {
        const QString name = aWidget.Attribute("name");
        const QString kind = aWidget.Attribute("class");
        // Only this object is skipped. The caller still visits its children, which are judged on
        // their own.
        if (name.isEmpty() || name.startsWith("qt_") || aWidget.Property("tag") == "1")
            return;
        // The buttons of such a group get no IDs of their own; only the title of the box does.
        const bool inRadioGroup = aParent && aParent->Attribute("class") == "QGroupBox" &&
                                  aParent->Property("radioGroup") == "true";
        // A push button takes part only if it has an icon property: in the sample form btnBitmap
        // gives an ID and btnPlain does not.
        if (kind == "QLabel" || kind == "QLineEdit" || kind == "QCheckBox" || kind == "QToolButton" ||
            (kind == "QRadioButton" && !inRadioGroup) ||
            (kind == "QPushButton" && aWidget.HasProperty("icon")))
            Caption(aWidget, aWidget.Property("text"));
        else if (kind == "QGroupBox")
            Caption(aWidget, aWidget.Property("title"));
        else if (kind == "QComboBox") {
            // Items are numbered from 0, and the box itself has no key: two items give Item0 and
            // Item1.
            int items = 0;
            for (const auto& child : aWidget.Children)
                if (child->Tag == "item")
                    Add({name, QStringLiteral("Item%1").arg(items++)});
        } else if (kind == "QMenuBar") {
            int items = 0;
            // The Analysis menu has a key of its own; the others are numbered without it.
            for (const auto& child : aWidget.Children) {
                // The <addaction> entries hold the order in which the menus appear, so the numbers
                // follow these and not the order of the menu widgets. Separators take no number.
                if (child->Tag != "addaction" || child->Attribute("name") == "separator")
                    continue;
                // With the entries menuFile, mnuAnalysis and menuHelp the keys are mainmenu_0,
                // mnuAnalysis and mainmenu_1.
                if (child->Attribute("name") == "mnuAnalysis")
                    Add({QStringLiteral("mnuAnalysis")});
                else
                    Add({QStringLiteral("mainmenu_%1").arg(items++)});
            }
        } else if (aParent && aParent->Attribute("class") == "QTabWidget")
            Caption(aWidget, aWidget.Title());
        else if (kind == "QFrame" || kind == "QWidget")
            Caption(aWidget, aWidget.Property("text"));
    }

    QString FClassName;
};

bool IsTranslatedForm(const QString& aRoot, const QString& aUiPath) {
    const QFileInfo info(aUiPath);
    // First looks at the source and header with the same base name as the form.
    for (const QString& suffix : QStringList{".cpp", ".h"})
        if (ReadText(info.dir().filePath(info.completeBaseName() + suffix)).contains("TranslateForm("))
            return true;
    // Otherwise a source file under any name counts, provided that it mentions the generated
    // header of this form and also calls TranslateForm.
    const QString generated = "ui_" + info.completeBaseName() + ".h";
    for (const QString& path : SourceFiles(aRoot, {"*.cpp"})) {
        const QString text = ReadText(path);
        if (text.contains(generated) && text.contains("TranslateForm("))
            return true;
    }
    return false;
}

QStringList FormIDs(const QString& aRoot) {
    QStringList ids;
    for (const QString& path : SourceFiles(aRoot, {"*.ui"})) {
        if (!IsTranslatedForm(aRoot, path))
            continue;
        const auto root = ParseUi(path);
        // The first child of the root is the <ui> element. It is null when the file could not be
        // opened or has no elements.
        const TNode* ui = root && !root->Children.empty() ? root->Children.front().get() : nullptr;
        if (!ui)
            continue;
        QString className;
        const TNode* form = nullptr;
        for (const auto& child : ui->Children) {
            // The prefix of the IDs comes from the <class> element, not from the name of the form
            // object: TfrmSample in the sample, where the object is called frmSample.
            if (child->Tag == "class")
                className = child->Text.trimmed();
            else if (child->Tag == "widget" && !form)
                form = child.get();
        }
        if (className.isEmpty() || !form)
            continue;
        TUiCollector collector(className);
        collector.VisitWidget(*form, nullptr);
        ids += collector.FIDs;
    }
    return ids;
}

// ---- Look-ups built at run time -----------------------------------------------------------------

const QStringList AnalysisWindows = {"TfrmDescriptiveStatistics",
                                     "TfrmDescriptiveChart1",
                                     "TfrmDescriptiveChart2",
                                     "TfrmFrequencyChart",
                                     "TfrmMeetnetGroepStatistics",
                                     "TfrmMeetresultatenPerJaar",
                                     "TfrmMeetresultatenStatisticsPerJaar",
                                     "TfrmStatisticsPerJaar",
                                     "TfrmPlotFilters",
                                     "TfrmPlotPutMeetresultaten",
                                     "TfrmPlotPutMeetwaarden",
                                     "TfrmPlotPutMaxMeetwaarde"};

// This list is kept by hand. A look-up whose ID is put together at run time is invisible to
// LiteralLookUps, so a new one has to be added here to be checked.
QStringList BuiltLookUps() {
    QStringList ids = {"Application.Title",
                       "Application.OnvoldoendeGegevens",
                       "TfrmMain_FRT.Caption",
                       "TfrmMain_FRT.FormCreate.NotCanStart",
                       "TfrmMain_FRT.TfrmStofKiezer.Caption",
                       "TfrmMain_FRT.cbxRegistration.Item1",
                       "TfrmMain_FRT.Meetlocatie",
                       "TfrmMain_FRT.PUTUNSELECTED",
                       "TfrmMain_FRT.PUTSELECTED",
                       "TfrmMain_FRT.sbChart.message",
                       "TfrmMain_FRT.sbChart.error",
                       "TfrmMain_FRT.msgBestandNietGevonden",
                       "TfrmMain_FRT.msgAlle",
                       "TfrmMain_FRT.NoPointsSelected",
                       "TfrmMain_FRT.msgOngeldigeReferentie",
                       "TfrmMain_FRT.cbxRegistrationCloseUp.StofNietToegelaten",
                       "TfrmMain_FRT.msgRapportKlaar",
                       "TfrmMain_FRT.msgLinesWritten",
                       "TfrmStofKiezer.ResultCount",
                       "TfrmPutInfo.Caption",
                       "TfrmSplash.Caption",
                       "TfrmSplash.Version",
                       "TfrmAbout.Caption",
                       "TfrmAbout.DBNotConnected",
                       "TfrmAbout.lblOntwikkeld",
                       "TfrmAbout.lblOntwikkelaar1",
                       "TfrmAbout.lblOntwikkelaar2",
                       "TfrmAbout.lblGUIVersion1",
                       "TfrmAbout.lblDBVersion1",
                       "TfrmAbout.lblDatum1",
                       "TfrmDisclaimer.Caption",
                       "TfrmDisclaimer.msgBestandNietGevonden"};
    // Padded to two digits, giving col00 to col07, whereas the rows below run from row_0 to row_10
    // without padding.
    for (int i = 0; i <= 7; ++i)
        ids.append(QStringLiteral("TfrmStofKiezer.grid.col%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i <= 10; ++i)
        ids.append(QStringLiteral("TfrmPutInfo.row_%1").arg(i));
    for (int type = 0; type <= 1; ++type) {
        ids.append(QStringLiteral("TypeMeetlocatie.%1").arg(type));
        ids.append(QStringLiteral("TExportManager.typebron%1").arg(type));
    }
    // Each window in the list needs the same three texts, so a new analysis window is covered by
    // adding its name to AnalysisWindows.
    for (const QString& window : AnalysisWindows) {
        ids.append(window + ".Caption");
        ids.append(window + ".FormCreate.NotCanStart");
        ids.append(window + ".edtFilterdiepte.put_typebron_1");
    }
    for (const QString& key : QStringList{
             "Caption", "gbPeriode", "gbFilterDiepte", "rbPeriodUserSelected", "rbPeriodAsForRegistration",
             "rbDepthsUserSelected", "rbDepthsAsForRegistration", "gbMeetnetSelectie", "lblMeetnetSelectie"})
        ids.append(QStringLiteral("TfrmReportRegistrationQry.") + key);
    return ids;
}

// ---- Tests ---------------------------------------------------------------------------------------

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order counts: an instance left by an earlier test goes first, then the stored
        // settings are cleared, and only then is a new manager created under the same two names.
        // It thus starts without an earlier stored choice.
        TLanguagesManager::DestroySingleton();
        QSettings(QSettings::UserScope, "FreaticaTests", "LanguageFile").clear();
        TLanguagesManager::CreateSingleton(QString("FreaticaTests\\LanguageFile"), LanguageFile());
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }

    static TLanguagesManager& Languages() { return TLanguagesManager::GetSingleton(); }

    // Gathers the missing IDs before failing, so that one run shows the complete list.
    static void ExpectAllPresent(const QStringList& aIDs) {
        QStringList missing;
        for (const QString& id : aIDs)
            if (!Languages().HasText(id) && !missing.contains(id))
                missing.append(id);
        EXPECT_TRUE(missing.isEmpty())
            << "missing in " << LanguageFile().toStdString() << ":\n  " << missing.join("\n  ").toStdString();
    }
};

TEST_F(LanguageFileTest, HoldsDutchAndEnglishWithATextForEveryId) {
    // The order is fixed too: the tests below address Dutch as index 0 and English as index 1.
    EXPECT_EQ(Languages().GetLanguages(), QStringList({"Nederlands", "English, UK"}));
    QStringList empty;
    for (const QString& id : Languages().IDs())
        for (int language = 0; language < 2; ++language)
            if (Languages().TextIn(id, language).isEmpty())
                empty.append(id + " (" + Languages().GetLanguageByIndex(language) + ")");
    EXPECT_TRUE(empty.isEmpty()) << empty.join(", ").toStdString();
}

TEST_F(LanguageFileTest, FormatPlaceholdersAgreeBetweenTheLanguages) {
    // Matches directives such as %s, %d, %.2f and %1:s, with an optional argument index, width and
    // precision. A doubled percent sign is matched as well.
    static const QRegularExpression directive(R"re(%(?:\d+:)?-?(?:\d+|\*)?(?:\.(?:\d+|\*))?[dugefnsxp%])re",
                                              QRegularExpression::CaseInsensitiveOption);
    auto placeholders = [](const QString& aText) {
        QStringList found;
        auto it = directive.globalMatch(aText);
        while (it.hasNext())
            found.append(it.next().captured(0));
        return found;
    };
    // The directives are compared as written and in sequence, so "%s %d" against "%d %s" counts as
    // a difference: the arguments are passed in the same order for both languages.
    QStringList differing;
    for (const QString& id : Languages().IDs())
        if (placeholders(Languages().TextIn(id, 0)) != placeholders(Languages().TextIn(id, 1)))
            differing.append(id);
    EXPECT_TRUE(differing.isEmpty()) << differing.join(", ").toStdString();
}

TEST_F(LanguageFileTest, AnswersEveryLookUpWrittenInTheSources) {
    // Only the src folder is searched, so the sample sources in this test do not add IDs of their
    // own.
    ExpectAllPresent(LiteralLookUps(SourceDir() + "/src"));
}

TEST_F(LanguageFileTest, AnswersEveryTextOfTheTranslatedForms) {
    ExpectAllPresent(FormIDs(SourceDir() + "/src"));
}

TEST_F(LanguageFileTest, AnswersTheLookUpsBuiltAtRunTime) {
    ExpectAllPresent(BuiltLookUps());
}

TEST_F(LanguageFileTest, LiesBesideTheProgram) {
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/Freatica_Languages.txt";
    // Has to come first: ReadText gives empty text for a missing file, and the comparison alone
    // would not say why it failed.
    ASSERT_TRUE(QFile::exists(besideProgram));
    EXPECT_EQ(ReadText(besideProgram), ReadText(LanguageFile()));
}

// The collectors themselves, on sources written for the purpose.
TEST(LanguageFileCollectors, RecogniseLiteralAndClassNameElements) {
    EXPECT_EQ(ElementValue("\"Count\"", "TOwn"), "Count");
    EXPECT_EQ(ElementValue("QStringLiteral(\"Count\")", "TOwn"), "Count");
    EXPECT_EQ(ElementValue("ClassName", "TOwn"), "TOwn");
    EXPECT_EQ(ElementValue("TExportManager::ClassName", "TOwn"), "TExportManager");
    // A call to Format has no value before the program runs, so it counts as unknown.
    EXPECT_EQ(ElementValue("Format(\"Item%d\", {i})", "TOwn"), "");
    EXPECT_EQ(SplitTopLevel("ClassName, \"a, b\", Format(\"x%d\", {1, 2})"),
              QStringList({"ClassName", "\"a, b\"", "Format(\"x%d\", {1, 2})"}));
    // The 7 is the index of the parenthesis directly after the seven letters of GetText.
    EXPECT_EQ(CallArguments("GetText({\"A\", \"(\"}) + 1", 7), "{\"A\", \"(\"}");
}

// A form with a case for most rules of Translate, including objects that must give nothing:
// lblLeeg has an empty text, edtData carries tag 1, btnPlain lacks an icon and rbItem sits in a
// radio group.
const char* const SampleForm = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TfrmSample</class>
 <widget class="QMainWindow" name="frmSample">
  <property name="windowTitle"><string>Venster</string></property>
  <widget class="QWidget" name="centralwidget">
   <layout class="QVBoxLayout" name="verticalLayout">
    <item><widget class="QLabel" name="lblStof"><property name="text"><string>Stof</string></property></widget></item>
    <item><widget class="QLabel" name="lblLeeg"><property name="text"><string/></property></widget></item>
    <item><widget class="QLabel" name="lblHint">
     <property name="text"><string>Periode</string></property>
     <property name="toolTip"><string>hint</string></property></widget></item>
    <item><widget class="QLineEdit" name="edtData">
     <property name="text"><string>0.1</string></property>
     <property name="tag" stdset="0"><number>1</number></property></widget></item>
    <item><widget class="QPushButton" name="btnPlain"><property name="text"><string>OK</string></property></widget></item>
    <item><widget class="QPushButton" name="btnBitmap">
     <property name="text"><string>OK</string></property>
     <property name="icon"><iconset theme="dialog-ok"/></property></widget></item>
    <item><widget class="QGroupBox" name="rgKeuze">
     <property name="title"><string>Keuze</string></property>
     <property name="radioGroup" stdset="0"><bool>true</bool></property>
     <layout class="QVBoxLayout" name="inner">
      <item><widget class="QRadioButton" name="rbItem"><property name="text"><string>Ja</string></property></widget></item>
     </layout></widget></item>
    <item><widget class="QComboBox" name="cbxKeuze">
     <item><property name="text"><string>a</string></property></item>
     <item><property name="text"><string>b</string></property></item></widget></item>
    <item><widget class="QTabWidget" name="pcTabs">
     <widget class="QWidget" name="tsAlgemeen"><attribute name="title"><string>Algemeen</string></attribute></widget>
    </widget></item>
   </layout>
  </widget>
  <widget class="QMenuBar" name="menubar">
   <widget class="QMenu" name="menuFile"><property name="title"><string>File</string></property>
    <addaction name="actOpen"/><addaction name="separator"/></widget>
   <widget class="QMenu" name="menuHelp"><property name="title"><string>Help</string></property></widget>
   <addaction name="menuFile"/>
   <addaction name="menuHelp"/>
  </widget>
  <action name="actOpen"><property name="text"><string>Open</string></property></action>
 </widget>
</ui>
)xml";

// This text is only searched, never compiled. Five of its calls give an ID. The others must not:
// one has a part made by Format, HasText, setText and RaiseInternalError are on the exclusion
// list, and the last Format call has a name the pattern does not match.
const char* const SampleSource = R"cpp(
#include "TSample.h"
static constexpr const char* ClassName = "TSample";
void TSample::Check() {
    throw Exception(Format("%s.%s : %s.", {ClassName, "Count", LanguageText(ClassName, "Count", "NotQueryOpened")}));
    throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    RaiseInternalError("7E97ECBA-080E-42DB-8527-134DC91725EB");
    auto a = TLanguagesManager::GetSingleton().GetText({TExportManager::ClassName, "Title"});
    auto b = TLanguagesManager::GetSingleton().GetText(QStringLiteral("Application.Title"));
    auto e = LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QStringLiteral("msgAlle")}, "all");
    auto c = TLanguagesManager::GetSingleton().GetText({ClassName, Format("Item%d", {i})});
    auto d = TLanguagesManager::GetSingleton().HasText({ClassName, "Optional"});
    label->setText("Plain");
    Format("%s.%s : empty file name.", {"TFileWriter", "EnsureFS"});
}
)cpp";

class LanguageFileCollectorsTest : public TempDirTest {
protected:
    void Write(const QString& aRelativePath, const QByteArray& aContent) {
        const QString path = Path(aRelativePath);
        // Opening a file for writing does not create its folder, so the subfolders of the relative
        // path are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
    }
};

TEST_F(LanguageFileCollectorsTest, SourcesGiveTheirLiteralLookUps) {
    Write("analysis/TSample.cpp", SampleSource);
    // The IDs come in the order of the calls in the text. The first is found although its look-up
    // is nested inside a Format call.
    EXPECT_EQ(LiteralLookUps(FTempDir.path()),
              QStringList({"TSample.Count.NotQueryOpened", "TSample.Item.IndexNotInRange",
                           "TExportManager.Title", "Application.Title", "TfrmMain_FRT.msgAlle"}));
}

TEST_F(LanguageFileCollectorsTest, FormsGiveTheIdsOfTheirTranslatedObjects) {
    Write("ui/TfrmSample.ui", SampleForm);
    // The second form differs only in its class name and has no source that translates it, so it
    // must add nothing to the result.
    Write("ui/TfrmUntranslated.ui", QByteArray(SampleForm).replace("TfrmSample", "TfrmUntranslated"));
    Write("ui/TfrmSample.cpp", "TfrmSample::TfrmSample() { ui.setupUi(this); TranslateForm(this); }");
    // The whole list is compared, so an ID too many fails as well as one too few. The action comes
    // last because it follows the menu bar in the form.
    EXPECT_EQ(FormIDs(FTempDir.path()),
              QStringList({"TfrmSample.lblStof", "TfrmSample.lblHint", "TfrmSample.lblHint.Hint",
                           "TfrmSample.btnBitmap", "TfrmSample.rgKeuze", "TfrmSample.cbxKeuze.Item0",
                           "TfrmSample.cbxKeuze.Item1", "TfrmSample.tsAlgemeen", "TfrmSample.mainmenu_0",
                           "TfrmSample.mainmenu_1", "TfrmSample.actOpen"}));
}

} // namespace
