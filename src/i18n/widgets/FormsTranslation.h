#pragma once

#include <QString>

class QWidget;

// Replaces the captions, texts, hints, combo box items and menu captions of every named widget and
// action of a window by language texts. IDs are built from the window's class name and the object
// names, never from the current texts, so translating twice equals translating once.
//
//   caption or text     <window class>.<object name>
//   hint (tool tip)     <window class>.<object name>.Hint
//   combo box item i    <window class>.<combo name>.Item<i>
//   menu bar item j     <window class>.mainmenu_<j>
//   action              <window class>.<action name>
//
// Objects whose dynamic property "tag" is 1 are left alone, as are objects without a name and the
// toolkit's own inner children ("qt_..."). The widget kinds translated and their captions:
//   QLabel, QLineEdit, QCheckBox, QRadioButton, QToolButton: the "text" property;
//   QPushButton only when it carries an icon (a plain push button keeps its text);
//   a plain QFrame or QWidget: its dynamic property "text", when set (a captioned panel);
//   a page of a QTabWidget: its tab text;
//   QGroupBox: the title with one space either side; a group box whose dynamic property "radioGroup"
//   is true is a radio group: its title without the spaces;
//   QComboBox: every item by index, keeping the current index, without change signals;
//   QMenuBar: the visible items; QAction: its text.
// A caption that is empty stays empty and keeps its hint. A hint is translated only when the widget
// shows one: a tool tip is set, or the dynamic property "showHint" is true. Text edits, tables and
// other kinds are left alone.
//
// The window's class name is its meta-object class name without namespace, so every window class
// declares Q_OBJECT; pass aClassName to override it.
void TranslateForm(QWidget* aForm, const QString& aClassName = QString());

// The class name TranslateForm uses for aForm's IDs.
QString FormClassName(const QWidget* aForm);
