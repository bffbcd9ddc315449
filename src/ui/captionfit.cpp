#include "ui/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>

namespace {

bool hasCaption(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QComboBox *>(w);
}

// The forms' own controls: named, and not the parts Qt builds inside a
// tab widget, a grid or a combo ("qt_...").
bool isDesignControl(const QWidget *w, const QWidget *root)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && w->isVisibleTo(root) && !w->isWindow();
}

// The part of a control that shows something: a label or a check box is no
// wider than its caption, and an empty label shows nothing.
QRect usedRect(const QWidget *w)
{
    QRect r = w->geometry();
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty())
            return {};
        if (!l->wordWrap() && l->frameShape() == QFrame::NoFrame)
            r.setWidth(std::min(r.width(), captionWidth(l)));
    } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        r.setWidth(std::min(r.width(), captionWidth(w)));
    }
    return r;
}

bool isPushOrToolButton(const QWidget *w)
{
    return qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w);
}

// The fixed layouts let neighbours share a border line or two; more than that
// is one control running into another.
constexpr int kSharedBorder = 2;

bool overlaps(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.width() > kSharedBorder && common.height() > kSharedBorder;
}

// One row: they share most of the lower one's height.
bool sameRow(const QRect &a, const QRect &b)
{
    const int common = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return common * 2 > std::min(a.height(), b.height());
}

// Below this size Japanese text is no longer readable; cut instead.
constexpr int kSmallestPixels = 8;
// Between a check box's caption and whatever follows it.
constexpr int kCaptionGap = 3;

}  // namespace

int captionWidth(const QWidget *w)
{
    if (auto *p = qobject_cast<const QPushButton *>(w)) {
        // Not sizeHint(): styles give push buttons a minimum width that
        // has nothing to do with the caption.
        if (p->text().isEmpty())
            return 0;
        const int margin = p->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p);
        const int frame = p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p);
        return p->fontMetrics().horizontalAdvance(p->text()) + margin + 2 * frame;
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text().isEmpty() ? 0 : b->sizeHint().width();
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->wordWrap() || l->text().isEmpty())
            return 0;
        return l->sizeHint().width();
    }
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        if (c->currentText().isEmpty())
            return 0;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QFontMetrics fm = c->fontMetrics();
        // The text box of an editable combo keeps a few pixels of margin.
        const QSize text(fm.horizontalAdvance(c->currentText()) + 4, fm.height());
        return c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, c).width();
    }
    return 0;
}

void growToCaption(QWidget *w)
{
    const int need = captionWidth(w);
    if (need > w->width())
        w->resize(need, w->height());
}

void fitCaptions(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (hasCaption(w))
            growToCaption(w);
    settleCaptions(root);
}

void settleCaptions(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(w) || !isDesignControl(w, root))
            continue;
        // Buttons of a row may abut; a check box's caption keeps a gap.
        const int gap = isPushOrToolButton(w) ? 0 : kCaptionGap;
        const QWidget *parent = w->parentWidget();
        const QRect r = w->geometry();
        int limit = parent->width() - gap;
        for (const QWidget *s : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect rs = usedRect(s);
            if (s != w && isDesignControl(s, root) && !rs.isEmpty() && rs.left() > r.left() && sameRow(r, rs))
                limit = std::min(limit, rs.left() - gap);
        }
        const int room = limit - r.left();
        if (captionWidth(w) <= room)
            continue;
        QFont f = w->font();
        int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        while (captionWidth(w) > room && px > kSmallestPixels) {
            f.setPixelSize(--px);
            w->setFont(f);
        }
        w->resize(std::max(captionWidth(w), std::min(r.width(), room)), r.height());
    }
}

namespace {
class SettleOnShow : public QObject {
public:
    explicit SettleOnShow(QWidget *page) : QObject(page) { page->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            settleCaptions(static_cast<QWidget *>(watched));
            deleteLater();
        }
        return false;
    }
};
}  // namespace

void settleCaptionsWhenShown(QWidget *page)
{
    new SettleOnShow(page);
}

void fitComboFont(QComboBox *combo, int designPixels)
{
    auto fit = [combo, designPixels] {
        QFont f = combo->font();
        for (int px = designPixels; px >= kSmallestPixels; --px) {
            f.setPixelSize(px);
            combo->setFont(f);
            if (captionWidth(combo) <= combo->width())
                break;
        }
    };
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, fit);
    fit();
}

QStringList clippedCaptions(const QWidget *root)
{
    QStringList out;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (hasCaption(w) && captionWidth(w) > w->width())
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return out;
}

QStringList crowdedControls(const QWidget *root)
{
    QStringList out;
    QList<const QWidget *> controls;
    for (const QWidget *w : root->findChildren<QWidget *>())
        if (isDesignControl(w, root) && !usedRect(w).isEmpty())
            controls << w;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget *a = controls[i];
        const QRect ra = usedRect(a);
        if (!a->parentWidget()->rect().contains(ra))
            out << a->objectName() + QStringLiteral(": outside its window");
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *b = controls[j];
            if (b->parentWidget() != a->parentWidget())
                continue;
            const QRect rb = usedRect(b);
            const QString pair = a->objectName() + QStringLiteral(" / ") + b->objectName();
            if (overlaps(ra, rb))
                out << pair + QStringLiteral(": overlap");
            // Side by side: one row, at most a few pixels apart.
            constexpr int kRowGap = 8;
            const bool sideBySide
                = sameRow(ra, rb)
                  && (std::abs(rb.left() - ra.right()) <= kRowGap || std::abs(ra.left() - rb.right()) <= kRowGap);
            if (sideBySide && isPushOrToolButton(a) && isPushOrToolButton(b)
                && std::abs(ra.center().y() - rb.center().y()) > 1)
                out << pair + QStringLiteral(": captions not on one line");
        }
    }
    return out;
}
