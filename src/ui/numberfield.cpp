/*
 * Builds and reads the pages' numeric line edits. makeNumberField sets up the widget on top of
 * makeEdit. fieldNumber and setFieldNumber parse and print through the single locale that
 * numberLocale returns.
 */
#include "ui/numberfield.h"

#include "ui/pagecontrols.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>

QLineEdit *makeNumberField(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    QLineEdit *e = makeEdit(parent, name, left, top, width, height);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLocale numberLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

double fieldNumber(const QLineEdit *field)
{
    bool ok = false;
    // The text is trimmed first, so surrounding spaces still read. Text that fails to parse gives
    // 0, the same result as a field holding 0.
    const double v = numberLocale().toDouble(field->text().trimmed(), &ok);
    return ok ? v : 0.0;
}

void setFieldNumber(QLineEdit *field, double value, int decimals)
{
    field->setText(numberLocale().toString(value, 'f', decimals));
}

void setTextColour(QLineEdit *field, const QColor &colour)
{
    QPalette p = field->palette();
    if (p.color(QPalette::Text) == colour)
        return;
    p.setColor(QPalette::Text, colour);
    field->setPalette(p);
}
