#include "app/builtincad.h"

#if defined(TALVO_HAVE_CADHOST)
#include "cadhost/drawing.h"
#include "cadhost/host.h"
#include "cadhost/sampledrawing.h"
#include "dxf/codec.h"
#endif
#if defined(TALVO_HAVE_CADHOST_GUI)
#include "cadhost/gui/drawingview.h"
#include "cadhost/gui/drawingwindow.h"
#include "cad/automation.h"
#include "ui/guard.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#endif

#include <QWidget>

#include <algorithm>

namespace {

bool isDxf(const QString &path)
{
    return path.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive);
}

#if defined(TALVO_HAVE_CADHOST)
QString knownEncodings()
{
    QStringList names;
    for (const std::string &name : dxf::encodingChoices())
        names << QString::fromStdString(name);
    return names.join(QStringLiteral(", "));
}
#endif

}  // namespace

DrawingArguments drawingArguments(const QStringList &arguments)
{
    DrawingArguments out;
    const QString option = QStringLiteral("--encoding");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString name;
        if (arg == option) {
            if (i + 1 == arguments.size() || arguments[i + 1].startsWith(QLatin1Char('-'))) {
                out.error = QStringLiteral("--encoding の後に文字コードを指定してください (例: --encoding ANSI_932)。");
                continue;
            }
            name = arguments[++i];
        } else if (arg.startsWith(option + QLatin1Char('='))) {
            name = arg.mid(option.size() + 1);
        } else {
            if (isDxf(arg))
                out.files << arg;
            continue;
        }
#if defined(TALVO_HAVE_CADHOST)
        out.encoding = QString::fromStdString(dxf::encodingName(name.toStdString()));
        if (out.encoding.isEmpty())
            out.error
                = QStringLiteral("文字コード \"%1\" は使えません。使える文字コード: %2").arg(name, knownEncodings());
#else
        out.error = QStringLiteral("文字コード \"%1\" は使えません。").arg(name);
#endif
    }
    if (!out.error.isEmpty())
        out.encoding.clear();
    return out;
}

#if defined(TALVO_HAVE_CADHOST_GUI)
namespace {

#ifdef _WIN32
// Windows reaches the user's CAD through COM: the built-in host stands in
// only for the drawings the user opens in it.
constexpr bool kHostWithoutFiles = false;
#else
// No CAD to reach: the host with its sample drawing is the CAD.
constexpr bool kHostWithoutFiles = true;
#endif

// While the host stands in for the user's CAD it answers whichever CAD
// the program targets (the target CAD list may name AutoCAD).
class StandIn final : public cad::RunningObjects {
public:
    explicit StandIn(cadhost::Host &host) : m_host(host) {}
    std::u16string classIdFromProgId(std::u16string_view) override { return cadhost::Host::kClassId; }
    cad::Object activeObject(std::u16string_view classId) override { return m_host.activeObject(classId); }

private:
    cadhost::Host &m_host;
};

// The first local .dxf file among dropped URLs.
QString droppedDxf(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && isDxf(url.toLocalFile()))
            return url.toLocalFile();
    return {};
}

// The host and its window, started at once or at the first file, and the
// main window's two hooks: closing it asks about unsaved drawings, and a
// .dxf file dropped anywhere on it opens in the drawing window.
class BuiltInCad : public QObject {
public:
    explicit BuiltInCad(QWidget *mainWindow) : m_mainWindow(mainWindow)
    {
        if (mainWindow)
            mainWindow->setAcceptDrops(true);
        // The pages' editors and grids take drops of their own: the
        // application's filter sees a file before they do (and sees the
        // main window's close).
        qApp->installEventFilter(this);
    }

    ~BuiltInCad() override
    {
        m_window.reset();
        if (m_handedOver)
            cad::setRunningObjects(m_previous);
        m_standIn.reset();
        m_host.reset();
    }

    // The host with its window shown; a host stopped by closing its
    // window runs again.
    void start(bool sample)
    {
        if (!m_host) {
            m_previous = &cad::runningObjects();
            m_host = std::make_unique<cadhost::Host>();  // installs itself as the running objects
            m_standIn = std::make_unique<StandIn>(*m_host);
            installHost();
            m_placeholder = !sample;
            if (sample)
                cadhost::buildSampleDrawing(m_host->drawing());
            m_window = std::make_unique<cadhost::DrawingWindow>(*m_host);
            // Its own top-level window, as a CAD is: minimising the main
            // window for a pick must not take it along, and closing the
            // main window ends the program even while the drawing stays open.
            m_window->setAttribute(Qt::WA_QuitOnClose, false);
            connect(m_window.get(), &cadhost::DrawingWindow::hostStopped, this, [this] { hostStopped(); });
            placeBesideMainWindow();
        } else if (!m_host->isRunning()) {
            m_host->start();
            if (!m_handedOver) {
                m_previous = &cad::runningObjects();
                installHost();
            }
        }
        const bool shown = m_window->isVisible();
        m_window->show();
        m_window->raise();
        if (!shown)
            m_window->view()->zoomExtents();
    }

    // Opens `files` in the drawing window, starting the host when needed.
    void open(const QStringList &files, const QString &encoding)
    {
        if (files.isEmpty())
            return;
        const bool started = m_host != nullptr;
        start(kHostWithoutFiles);
        int opened = 0;
        for (const QString &file : files)
            opened += m_window->openFile(file, encoding) ? 1 : 0;
        // The empty drawing the host starts with was only a stand-in.
        if (m_placeholder && m_host->documentCount() > 1)
            m_window->closeDrawing(0);
        m_placeholder = false;
        if (opened == 0 && !started && !kHostWithoutFiles) {
            // Nothing to work on: the program stays with the CAD.
            restoreRunningObjects();
            m_window.reset();
            m_standIn.reset();
            m_host.reset();
        }
    }

    // The drawings a command line names; a wrong encoding opens none.
    void openArguments(const QStringList &arguments)
    {
        const DrawingArguments args = drawingArguments(arguments);
        if (!args.error.isEmpty())
            ShowMessage(args.error, m_mainWindow);
        else
            open(args.files, args.encoding);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            // Closing the main window ends the program and with it the
            // host: unsaved changes of its drawings are asked about first.
            if (watched == m_mainWindow && m_window && m_window->isVisible() && !m_window->confirmQuit()) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (onMainWindow(watched))
                return takeDrop(static_cast<QDropEvent *>(event));
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool onMainWindow(QObject *watched) const
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && m_mainWindow && widget->window() == m_mainWindow;
    }

    bool takeDrop(QDropEvent *event)
    {
        const QString path = droppedDxf(event->mimeData());
        if (path.isEmpty())
            return false;
        event->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            // Opened once the drop has finished: the boxes must not run
            // inside the platform's drag loop.
            QMetaObject::invokeMethod(
                this, [this, path] { guarded([&] { open({path}, {}); }); }, Qt::QueuedConnection);
        }
        return true;
    }

    void hostStopped()
    {
        if (!kHostWithoutFiles)
            restoreRunningObjects();
    }

    void installHost()
    {
        if (kHostWithoutFiles)
            m_host->install();
        else
            cad::setRunningObjects(m_standIn.get());
        m_handedOver = true;
    }

    // The CAD reached through COM is the program's again.
    void restoreRunningObjects()
    {
        if (!m_handedOver)
            return;
        if (m_host)
            m_host->uninstall();
        cad::setRunningObjects(m_previous);
        m_handedOver = false;
    }

    void placeBesideMainWindow()
    {
        if (!m_mainWindow || !m_mainWindow->screen())
            return;
        // Beside the main window, on whichever side has more room.
        const QRect frame = m_mainWindow->frameGeometry();
        const QRect avail = m_mainWindow->screen()->availableGeometry();
        const int gap = 8;
        const int roomRight = avail.right() - frame.right() - gap;
        const int roomLeft = frame.left() - avail.left() - gap;
        const int w = std::clamp(std::max(roomRight, roomLeft), 480, 1000);
        const int h = std::min(720, avail.height() - 40);
        const int x = roomRight >= roomLeft ? frame.right() + gap : frame.left() - gap - w;
        const int y = std::clamp(frame.top(), avail.top(), std::max(avail.top(), avail.bottom() - h));
        m_window->setGeometry(x, y, w, h);
    }

    QPointer<QWidget> m_mainWindow;
    cad::RunningObjects *m_previous = nullptr;  // what the host replaced
    bool m_handedOver = false;                  // the host is the running objects
    bool m_placeholder = false;                 // the host's first drawing is an empty stand-in
    std::unique_ptr<cadhost::Host> m_host;
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<cadhost::DrawingWindow> m_window;  // observes the host: goes first
};

}  // namespace
#endif

std::shared_ptr<void> startBuiltInCad(QWidget *mainWindow, const QStringList &arguments)
{
    (void)mainWindow;
#if defined(TALVO_HAVE_CADHOST_GUI)
    auto cad = std::make_shared<BuiltInCad>(mainWindow);
    if (kHostWithoutFiles)
        cad->start(true);
    cad->openArguments(arguments);
    if (mainWindow)
        mainWindow->raise();
    return cad;
#elif !defined(_WIN32) && defined(TALVO_HAVE_CADHOST)
    (void)arguments;
    auto host = std::make_shared<cadhost::Host>();  // installs itself as the running objects
    cadhost::buildSampleDrawing(host->drawing());
    return host;
#else
    (void)arguments;
    return {};
#endif
}

void openDrawingArguments(const std::shared_ptr<void> &builtInCad, const QStringList &arguments)
{
#if defined(TALVO_HAVE_CADHOST_GUI)
    if (builtInCad)
        guarded([&] { std::static_pointer_cast<BuiltInCad>(builtInCad)->openArguments(arguments); });
#else
    (void)builtInCad;
    (void)arguments;
#endif
}
