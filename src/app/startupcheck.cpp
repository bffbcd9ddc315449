/*
 * Reads the startup-check switch from the environment and, when it is set, prints one line about
 * the main window and Qt's stock captions, then closes the main window.
 */
#include "app/startupcheck.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

bool startupCheckRequested()
{
    return qEnvironmentVariableIsSet("TALVO_STARTUP_CHECK");
}

void scheduleStartupCheck(QWidget *mainWindow)
{
    // The zero-delay timer fires only once the event loop runs; with mainWindow as context, the
    // call is dropped if the window is already gone.
    QTimer::singleShot(0, mainWindow, [mainWindow] {
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QFileDialog dialog;
        // Only the Qt-drawn dialog has the child found by name below; when none is found, the last
        // field of the line stays empty.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        const QString line = QStringLiteral("%1 %2: %3 / %4 / %5 | %6\n")
                                 .arg(mainWindow->windowTitle(),
                                      mainWindow->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                                      box.button(QMessageBox::Save)->text(), box.button(QMessageBox::Discard)->text(),
                                      box.button(QMessageBox::Cancel)->text(), lookIn ? lookIn->text() : QString());
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        mainWindow->close();
    });
}
