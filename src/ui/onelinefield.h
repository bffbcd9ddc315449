#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// One-line fields take one line. Whatever text comes in (typed, pasted,
// dropped or set) keeps only what comes before its first line break, as a
// Win32 edit control does with a paste; control characters other than the
// tab are dropped. The text around the insertion stays. A
// validator the field already has still decides after that.
void keepOneLine(QLineEdit *edit);
// keepOneLine for every line edit below `root`, combo boxes' included.
void keepOneLineIn(QWidget *root);

// The rule on the inserted text alone: up to its first line break, control
// characters but the tab dropped.
QString oneLineOf(const QString &inserted);
