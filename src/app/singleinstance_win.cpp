#include "app/singleinstance.h"

#include "cad/win/instancemarker.h"

#include <QCoreApplication>
#include <QString>

#include <windows.h>
#include <shellapi.h>

// The marker window of class "TTalvoMainForm" stands for the main window
// in FindWindowW, since Qt registers its own window class names.
struct SingleInstance::Impl {
    std::unique_ptr<cad::win::InstanceMarker> marker;
};

SingleInstance::SingleInstance() : d(std::make_unique<Impl>())
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return !cad::win::InstanceMarker::anotherInstanceRunning();
}

void SingleInstance::markRunning()
{
    d->marker = std::make_unique<cad::win::InstanceMarker>();
}

bool SingleInstance::handOverArguments()
{
    // The wide command line: main's argv would lose a Japanese file name.
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        return false;
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u'\n';  // no file name holds a line break
        text += reinterpret_cast<const char16_t *>(args[i]);
    }
    LocalFree(args);
    return count > 1 && cad::win::InstanceMarker::sendToRunning(text);
}

void SingleInstance::setArgumentReceiver(std::function<void(const QStringList &)> receiver)
{
    if (!d->marker)
        return;
    if (!receiver) {
        d->marker->setReceiver({});
        return;
    }
    d->marker->setReceiver([receiver = std::move(receiver)](std::u16string text) {
        const QStringList arguments = QString::fromStdU16String(text).split(QLatin1Char('\n'));
        // The sender waits for this call: its message boxes come later.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [receiver, arguments] { receiver(arguments); }, Qt::QueuedConnection);
    });
}
