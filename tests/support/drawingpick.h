#pragma once

#include "cadhost/gui/drawingview.h"
#include "cadhost/gui/drawingwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

// Answers the drawing window's next pick as a user would: everything shown
// in the view, by a crossing dragged right to left over all of it, then
// Enter. Call before the command that asks for the pick; needs no Qt Test
// (the Windows cross build has none).
inline void pickEverythingOnNextPick(cadhost::DrawingWindow *window)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &cadhost::DrawingWindow::pickStarted, window, [window, connection] {
        QObject::disconnect(*connection);
        cadhost::DrawingView *view = window->view();
        view->zoomExtents();
        const QPointF from(view->width() - 2, view->height() - 2), to(2, 2);
        auto mouse = [view](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        };
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
    });
}
