#pragma once

#include <QApplication>

// The application object. Every handler runs under guarded() (ui/guard.h);
// notify() is the last resort for an exception that escapes an event
// handler all the same: it shows the default error report and goes on.
// It loads Qt's Japanese catalogue (installQtTranslation()).
class TalvoApplication : public QApplication {
    Q_OBJECT
public:
    TalvoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Qt's own strings (standard buttons, file dialogs) in Japanese like the
// rest of the program, whatever the system language: qtbase_ja.qm from the
// program's folder (the Windows zip), else from Qt's translations folder
// (Debian's qt6-translations-l10n). False when neither has it.
bool installQtTranslation();
