#pragma once

class QWidget;

// With TALVO_STARTUP_CHECK set, the program prints one line once its main
// window is up and closes again: the window's title and the captions Qt
// gives its standard buttons and file dialog, which show whether Qt's
// Japanese catalogue was found. The package check runs the installed
// program so on a virtual display.
bool startupCheckRequested();
void scheduleStartupCheck(QWidget *mainWindow);
