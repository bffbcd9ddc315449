/*
 * Sets up the application object. The constructor installs Qt's Japanese catalogue once
 * QApplication exists, and notify() wraps every event delivery so that an exception thrown by a
 * handler becomes an error report instead of ending the program.
 */
#include "ui/talvoapplication.h"

#include "ui/messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TalvoApplication::TalvoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installQtTranslation();
}

bool installQtTranslation()
{
    // The application owns the translator, so once installed it lives as long as the application.
    // The program folder is tried before Qt's translations path.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QString &dir :
         {QCoreApplication::applicationDirPath(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

bool TalvoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowErrorReport(e);
    } catch (...) {
        ShowErrorReport(std::runtime_error("Unknown error"));
    }
    // Reached only after a report was shown: the event counts as not handled.
    return false;
}
