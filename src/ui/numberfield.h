#pragma once

#include <QLocale>
#include <QString>

class QColor;
class QLineEdit;
class QWidget;

// One-line number fields of the pages (dX, dY): right-aligned, input
// method off (numbers only), not a tab stop.
QLineEdit *makeNumberField(QWidget *parent, const QString &name, int left, int top, int width, int height);

// The user's number format, without group separators.
QLocale numberLocale();
// The field's number in that format; 0 when it does not read as one.
double fieldNumber(const QLineEdit *field);
// `value` with `decimals` decimals in that format.
void setFieldNumber(QLineEdit *field, double value, int decimals);
// Sets the text colour only when it differs (no needless repaint).
void setTextColour(QLineEdit *field, const QColor &colour);
