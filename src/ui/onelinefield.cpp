#include "ui/onelinefield.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\u0085' || u == u'\u2028' || u == u'\u2029';
}

// A tab is text here, as in the editor and a Win32 edit control.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || isLineBreak(c);
}

// Checks each change of the field before anyone sees it: QLineEdit lets a
// validator rewrite the text it is given. The field's text before the
// change tells what was put in.
class OneLineValidator : public QValidator {
public:
    OneLineValidator(QLineEdit *edit, QValidator *inner) : QValidator(edit), m_inner(inner), m_before(edit->text()) {}

    State validate(QString &input, int &pos) const override
    {
        if (std::any_of(input.cbegin(), input.cend(), isControl))
            clean(input, pos);
        const State state = m_inner ? m_inner->validate(input, pos) : Acceptable;
        if (state != Invalid)
            m_before = input;
        return state;
    }

    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    // The field's text is the text before it with something put in that
    // ends at the cursor; only that part is cut to one line.
    void clean(QString &input, int &pos) const
    {
        const QString &before = m_before;
        pos = std::clamp(pos, 0, int(input.size()));
        qsizetype tail = input.size() - pos;
        if (tail > before.size() || !before.endsWith(QStringView(input).mid(pos)))
            tail = 0;  // not an insertion before an unchanged tail: all of it came in
        qsizetype head = 0;
        const qsizetype headLimit = std::min<qsizetype>(before.size() - tail, input.size() - tail);
        while (head < headLimit && before[head] == input[head])
            ++head;
        const QString inserted = oneLineOf(input.mid(head, input.size() - tail - head));
        input = input.left(head) + inserted + input.right(tail);
        pos = int(head + inserted.size());
    }

    QPointer<QValidator> m_inner;
    mutable QString m_before;
};

}  // namespace

QString oneLineOf(const QString &inserted)
{
    QString out;
    out.reserve(inserted.size());
    for (QChar c : inserted) {
        if (isLineBreak(c))
            break;
        if (!isControl(c))
            out += c;
    }
    return out;
}

void keepOneLine(QLineEdit *edit)
{
    if (!edit || dynamic_cast<const OneLineValidator *>(edit->validator()))
        return;
    edit->setValidator(new OneLineValidator(edit, const_cast<QValidator *>(edit->validator())));
}

void keepOneLineIn(QWidget *root)
{
    if (!root)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(root))
        keepOneLine(edit);
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        keepOneLine(edit);
}
