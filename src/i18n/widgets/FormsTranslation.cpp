/*
 * Walks the object tree below a window and replaces the texts of its widgets and actions by
 * language texts, looked up under IDs made of the class name and the object names. TranslateForm
 * checks its preconditions and runs one TTranslator; Visit picks the objects, Translate chooses
 * the treatment by widget kind, and the other methods write the texts. The translator holds only
 * the form, the class name and the languages manager, so nothing is carried from one call to the
 * next.
 */
#include "FormsTranslation.h"

#include "Exception.h"
#include "Format.h"
#include "TLanguagesManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* UnitName = "FormsTranslation_4";

class TTranslator {
public:
    TTranslator(QWidget* aForm, const QString& aClassName)
        : FForm(aForm), FClassName(aClassName), FLanguages(TLanguagesManager::GetSingleton()) {}

    void Run() {
        // Pre-order over the window's own objects, in creation order; other windows parented to this
        // one translate themselves.
        Visit(FForm, /*aIsRoot=*/true);
    }

private:
    // The root is only a starting point: its own texts are not touched. An object that fails
    // IsComponent is skipped but its children are still visited, so named widgets inside unnamed
    // or "qt_" containers, such as the pages of a tab widget, are reached.
    void Visit(QObject* aObject, bool aIsRoot) {
        if (!aIsRoot) {
            // The whole subtree of a nested window is left out. A QMenu counts as a window too,
            // being a popup, so actions parented to a menu are not reached through it.
            if (auto* widget = qobject_cast<QWidget*>(aObject); widget && widget->isWindow())
                return;
            if (IsComponent(aObject))
                Translate(aObject);
        }
        // children() gives the live list, so no setter called during the walk may add children to
        // an object being iterated or remove them.
        for (QObject* child : aObject->children())
            Visit(child, false);
    }

    static bool IsComponent(const QObject* aObject) {
        const QString name = aObject->objectName();
        // An object without the property yields an invalid QVariant, whose toInt() is 0, so it is
        // translated. A tag of 1 holds for that object alone, not for its children.
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
               aObject->property("tag").toInt() != 1;
    }

    QString Text(std::initializer_list<QString> aID) { return FLanguages.GetText(QStringList(aID)); }

    static bool ShowsHint(const QWidget* aWidget) {
        return !aWidget->toolTip().isEmpty() || aWidget->property("showHint").toBool();
    }

    // Rule shared by the captioned kinds: a caption that is empty stays empty and keeps its hint.
    template <class Getter, class Setter>
    void TranslateCaption(QWidget* aWidget, Getter aGet, Setter aSet, const QString& aPattern = QString()) {
        if (aGet().isEmpty())
            return;
        const QString text = Text({FClassName, aWidget->objectName()});
        // Without a pattern the text bypasses Format, and with one it is an argument, so a percent
        // sign in a language text is not read as a placeholder. With " %s " the text "Options"
        // becomes " Options ".
        aSet(aPattern.isEmpty() ? text : Format(aPattern, {text}));
        if (ShowsHint(aWidget))
            aWidget->setToolTip(Text({FClassName, aWidget->objectName(), QStringLiteral("Hint")}));
    }

    // Going through the property system lets one method serve classes without a common text
    // setter, and plain panels whose "text" is a dynamic property.
    void TranslateTextProperty(QWidget* aWidget) {
        TranslateCaption(
            aWidget, [&] { return aWidget->property("text").toString(); },
            [&](const QString& aText) { aWidget->setProperty("text", aText); });
    }

    static bool IsRadioGroup(const QWidget* aWidget) {
        return qobject_cast<const QGroupBox*>(aWidget) && aWidget->property("radioGroup").toBool();
    }

    // The buttons of a radio group are its items, which keep their texts.
    static bool IsRadioGroupItem(const QWidget* aWidget) {
        // Only the direct parent counts: a radio button in a further container inside the group is
        // translated like any other.
        return qobject_cast<const QRadioButton*>(aWidget) && aWidget->parentWidget() &&
               IsRadioGroup(aWidget->parentWidget());
    }

    // QTabWidget keeps its pages in an internal QStackedWidget, so the tab widget is the
    // grandparent of a page.
    static QTabWidget* OwningTabWidget(const QWidget* aPage) {
        auto* stack = qobject_cast<QStackedWidget*>(aPage->parentWidget());
        return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    }

    void TranslateTab(QTabWidget* aTabs, QWidget* aPage) {
        const int index = aTabs->indexOf(aPage);
        if (index < 0 || aTabs->tabText(index).isEmpty())
            return;
        aTabs->setTabText(index, Text({FClassName, aPage->objectName()}));
        // The hint belongs to the tab, but "showHint" is read from the page, as a tab is no object
        // and has no properties.
        if (!aTabs->tabToolTip(index).isEmpty() || aPage->property("showHint").toBool())
            aTabs->setTabToolTip(index, Text({FClassName, aPage->objectName(), QStringLiteral("Hint")}));
    }

    void TranslateComboBox(QComboBox* aCombo) {
        // The program reacts to the user's choices only; replacing the texts is none.
        const QSignalBlocker blocker(aCombo);
        const int selected = aCombo->currentIndex();
        for (int i = 0; i < aCombo->count(); ++i)
            aCombo->setItemText(i, Text({FClassName, aCombo->objectName(), Format("Item%d", {i})}));
        aCombo->setCurrentIndex(selected);
    }

    void TranslateMenuBar(QMenuBar* aBar) {
        // j advances only for visible entries that take a numbered key. A bar with File, a hidden
        // entry, the analysis menu and Help gives mainmenu_0, nothing, mnuAnalysis and mainmenu_1.
        // Visibility at the moment of the call therefore decides the numbers.
        int j = 0;
        for (QAction* item : aBar->actions()) {
            if (!item->isVisible() || item->isSeparator())
                continue;
            // The analysis menu came later and has a key of its own, so the others keep their numbers.
            if (item->menu() && item->menu()->objectName() == QLatin1String("mnuAnalysis")) {
                item->setText(Text({FClassName, QStringLiteral("mnuAnalysis")}));
                continue;
            }
            item->setText(Text({FClassName, Format("mainmenu_%d", {j})}));
            ++j;
        }
    }

    void Translate(QObject* aObject) {
        if (auto* action = qobject_cast<QAction*>(aObject)) {
            if (!action->isSeparator())
                action->setText(Text({FClassName, action->objectName()}));
            return;
        }
        auto* widget = qobject_cast<QWidget*>(aObject);
        if (!widget)
            return;
        // Has to come before the kinds below, where QRadioButton would match.
        if (IsRadioGroupItem(widget))
            return;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
            qobject_cast<QToolButton*>(widget)) {
            TranslateTextProperty(widget);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (!button->icon().isNull())
                TranslateTextProperty(button);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            TranslateCaption(
                group, [&] { return group->title(); }, [&](const QString& aText) { group->setTitle(aText); },
                IsRadioGroup(group) ? QString() : QStringLiteral(" %s "));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            TranslateComboBox(combo);
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            TranslateMenuBar(bar);
        } else if (QTabWidget* tabs = OwningTabWidget(widget)) {
            TranslateTab(tabs, widget);
        } else if (widget->metaObject() == &QFrame::staticMetaObject ||
                   widget->metaObject() == &QWidget::staticMetaObject) {
            if (widget->dynamicPropertyNames().contains("text"))
                TranslateTextProperty(widget);
        }
    }

    QWidget* FForm;
    QString FClassName;
    TLanguagesManager& FLanguages;
};

} // namespace

QString FormClassName(const QWidget* aForm) {
    QString name = QString::fromLatin1(aForm->metaObject()->className());
    // "ui::TfrmMain_FRT" has its last separator at 2, so the name starts at 4: "TfrmMain_FRT".
    const auto separator = name.lastIndexOf(QLatin1String("::"));
    return separator >= 0 ? name.mid(separator + 2) : name;
}

void TranslateForm(QWidget* aForm, const QString& aClassName) {
    if (!aForm)
        throw Exception(Format("%s.%s : Form not assigned.", {UnitName, "TranslateForm"}));
    // Must precede the TTranslator, whose constructor already fetches the singleton. Both checks
    // throw before any text has changed.
    if (!TLanguagesManager::Created())
        throw Exception(Format("%s.%s : %s not created.", {UnitName, "TranslateForm", "TLanguagesManager"}));
    TTranslator(aForm, aClassName.isEmpty() ? FormClassName(aForm) : aClassName).Run();
}
