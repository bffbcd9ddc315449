#pragma once

#include <QString>

class QStatusBar;

// StatusBar1 holds two panels, 150 and 100 pixels wide while their texts
// fit; a longer text widens its panel, first into the room the other
// panel's text leaves. The tab pages receive the bar and write its panels
// through these functions.
void addStatusPanels(QStatusBar *bar);
void setStatusPanel(QStatusBar *bar, int index, const QString &text);
QString statusPanel(const QStatusBar *bar, int index);
