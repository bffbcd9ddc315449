#include "ui/statuspanels.h"

#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace {
constexpr int kDesignWidths[] = {150, 100};

QString panelName(int index)
{
    return QStringLiteral("StatusPanel%1").arg(index);
}

QLabel *panel(const QStatusBar *bar, int index)
{
    return bar->findChild<QLabel *>(panelName(index), Qt::FindDirectChildrenOnly);
}

// The label's own width for its text: its hint, which is never below a
// fixed width, so measured with the width let loose.
int textWidth(QLabel *label)
{
    if (label->text().isEmpty())
        return 0;
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    return label->sizeHint().width();
}

// A panel whose text is wider than its design width takes the room the
// other panel's text leaves unused (the search tab shows a short handle
// beside a long point), and grows beyond only when that is not enough.
void fitPanels(QStatusBar *bar)
{
    QLabel *labels[] = {panel(bar, 0), panel(bar, 1)};
    if (!labels[0] || !labels[1])
        return;
    int need[2];
    int width[2];
    for (int i = 0; i < 2; ++i) {
        need[i] = textWidth(labels[i]);
        width[i] = std::max(kDesignWidths[i], need[i]);
    }
    for (int i = 0; i < 2; ++i) {
        const int other = 1 - i;
        const int spare = width[other] - std::max(need[other], kDesignWidths[other] / 3);
        const int take = std::clamp(width[i] - kDesignWidths[i], 0, std::max(spare, 0));
        width[other] -= take;
    }
    for (int i = 0; i < 2; ++i)
        labels[i]->setFixedWidth(width[i]);
}
}  // namespace

void addStatusPanels(QStatusBar *bar)
{
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(panelName(i));
        label->setFixedWidth(kDesignWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
    }
}

void setStatusPanel(QStatusBar *bar, int index, const QString &text)
{
    if (auto *label = panel(bar, index)) {
        label->setText(text);
        fitPanels(bar);
    }
}

QString statusPanel(const QStatusBar *bar, int index)
{
    if (auto *label = panel(bar, index))
        return label->text();
    return {};
}
