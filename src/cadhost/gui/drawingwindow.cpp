/*
 * Mirrors the host's list of open drawings as tabs, keeping one Document record per drawing in
 * host order. The host's document observer calls syncDocuments to keep that list in step. A file
 * read by the host's loader waits in m_loaded until addDocument claims it by its drawing pointer.
 * Every drawing event queues at most one refresh of the undo/redo actions, the title and the tabs.
 * Picks run a nested QEventLoop, and while m_loop is non-null, opening, closing tabs and a second
 * pick are refused. A drawing counts as modified when Drawing::changeState differs from the
 * savedState recorded when it was read or saved.
 */
#include "cadhost/gui/drawingwindow.h"

#include "cadhost/drawing.h"
#include "cadhost/gui/drawingview.h"
#include "cadhost/host.h"

#include "base/usererror.h"
#include "dxf/drawingfile.h"
#include "ui/guard.h"
#include "ui/qstr.h"
#include "cad/qt/qtwindowapi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <exception>
#include <filesystem>

namespace cadhost {

namespace {

const QString kSelectPrompt = QStringLiteral("オブジェクトを選択: ");
const QString kDxfFilter = QStringLiteral("DXF ファイル (*.dxf);;すべてのファイル (*)");

// Builds the path from UTF-16, so non-ASCII file names reach std::filesystem without passing
// through a local 8-bit encoding.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The first local .dxf file among dropped URLs.
QString droppedDxf(const QMimeData *mime)
{
    // A null mime or one without URLs yields an empty string, which every caller treats as "no DXF
    // dropped".
    if (!mime || !mime->hasUrls())
        return {};
    // Only the first qualifying URL counts and later ones are ignored; the suffix test ignores
    // case, so "A.DXF" is accepted.
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return {};
}

}  // namespace

DrawingWindow::DrawingWindow(Host &host, QWidget *parent) : QMainWindow(parent), m_host(host)
{
    setObjectName(QStringLiteral("DrawingWindow"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("drawingTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setTabsClosable(true);
    setCentralWidget(m_tabs);
    setAcceptDrops(true);

    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_openAction = fileMenu->addAction(QStringLiteral("開く(&O)..."));
    guardedConnect(m_openAction, &QAction::triggered, this, [this] { openTriggered(); });
    m_openAction->setObjectName(QStringLiteral("openAction"));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_saveAction = fileMenu->addAction(QStringLiteral("上書き保存(&S)"));
    guardedConnect(m_saveAction, &QAction::triggered, this, [this] { save(); });
    m_saveAction->setObjectName(QStringLiteral("saveAction"));
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveAsAction = fileMenu->addAction(QStringLiteral("名前を付けて保存(&A)..."));
    guardedConnect(m_saveAsAction, &QAction::triggered, this, [this] { saveAsTriggered(); });
    m_saveAsAction->setObjectName(QStringLiteral("saveAsAction"));
    m_saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QToolBar *tools = addToolBar(QStringLiteral("作図"));
    tools->setObjectName(QStringLiteral("drawingToolBar"));
    tools->setMovable(false);
    m_undoAction = tools->addAction(QStringLiteral("元に戻す"));
    guardedConnect(m_undoAction, &QAction::triggered, this, &DrawingWindow::undo);
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = tools->addAction(QStringLiteral("やり直し"));
    guardedConnect(m_redoAction, &QAction::triggered, this, &DrawingWindow::redo);
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    tools->addSeparator();
    m_zoomExtentsAction = tools->addAction(QStringLiteral("全体表示"));
    guardedConnect(m_zoomExtentsAction, &QAction::triggered, this, [this] { view()->zoomExtents(); });
    m_zoomExtentsAction->setObjectName(QStringLiteral("zoomExtentsAction"));

    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_coordinateLabel = new QLabel(this);
    m_coordinateLabel->setObjectName(QStringLiteral("coordinateLabel"));
    m_coordinateLabel->setMinimumWidth(160);
    m_encodingLabel = new QLabel(this);
    m_encodingLabel->setObjectName(QStringLiteral("encodingLabel"));
    m_encodingLabel->setToolTip(QStringLiteral("文字コード"));
    statusBar()->addWidget(m_promptLabel, 1);
    statusBar()->addPermanentWidget(m_encodingLabel);
    statusBar()->addPermanentWidget(m_coordinateLabel);
    resize(900, 640);

    // The native id is the CAD's HWND of the application and its documents.
    const cad::WindowHandle handle = cad::QtWindowApi::handleOf(this);
    // Registers the handle on the application and on each drawing already open; addDocument sets
    // it on drawings added later.
    host.setApplicationWindow(handle);
    for (int i = 0; i < host.documentCount(); ++i)
        host.document(i).setWindowHandle(handle);
    host.setPicker(this);
    // Documents.Open reads DXF files as the File menu does.
    host.setLoader([this](const std::u16string &path, Drawing &into) {
        // The loader runs inside m_host.openDrawing, called from openFile, so m_openEncoding holds
        // that call's encoding; an empty one lets the file decide. The read file waits in m_loaded
        // because the drawing has no Document yet.
        auto file = std::make_unique<dxf::DrawingFile>(
            dxf::DrawingFile::load(dxf::readFile(std::filesystem::path(path)), into, m_openEncoding));
        m_loaded.push_back({&into, std::move(file), !m_openEncoding.empty()});
    });
    // Creates tabs for the drawings already open before subscribing; the observer id is kept so
    // the destructor can unsubscribe.
    syncDocuments();
    m_documentObserver = host.addDocumentObserver([this] { syncDocuments(); });
    guardedConnect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { closeDrawing(index); });
    // Picking the other tab makes that drawing active, as in a CAD.
    guardedConnect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Skips -1, reported when no tab is left, and the echo when the tab already matches the
        // host's active drawing.
        if (index >= 0 && index != m_host.activeIndex())
            m_host.activate(index);
    });
}

DrawingWindow::~DrawingWindow()
{
    // Asks a running pick's nested loop to end, since the window it belongs to is going away.
    if (m_loop)
        m_loop->exit(0);
    // Undoes every registration made by the constructor and addDocument, so the host keeps no
    // callback into a destroyed window.
    m_host.removeDocumentObserver(m_documentObserver);
    m_host.setLoader({});
    for (auto &doc : m_documents) {
        doc->drawing->removeObserver(doc->observer);
        doc->drawing->setWindowHandle(0);
    }
    // Clears the picker only if this window is still the one set.
    if (&m_host.picker() == this)
        m_host.setPicker(nullptr);
    m_host.setApplicationWindow(0);
}

DrawingView *DrawingWindow::view() const
{
    return current().view;
}

auto DrawingWindow::current() -> Document &
{
    // A negative active index is clamped to 0; at() throws std::out_of_range when no Document
    // exists for that index yet.
    return *m_documents.at(std::size_t(std::max(0, m_host.activeIndex())));
}

auto DrawingWindow::current() const -> const Document &
{
    return *m_documents.at(std::size_t(std::max(0, m_host.activeIndex())));
}

void DrawingWindow::addDocument(Drawing &drawing)
{
    auto doc = std::make_unique<Document>();
    Document *d = doc.get();
    d->drawing = &drawing;
    d->view = new DrawingView(drawing, m_tabs);
    d->view->setObjectName(QStringLiteral("drawingView"));
    // Claims the file the loader read for this drawing, if any; a drawing read from no file keeps
    // a null file.
    for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
        if (it->drawing == &drawing) {
            d->file = std::move(it->file);
            d->encodingChosen = it->encodingChosen;
            m_loaded.erase(it);
            break;
        }
    }
    // The new record is appended, so its index is its position in host order; syncDocuments calls
    // this in host order.
    const int index = int(m_documents.size());
    d->path = toQ(m_host.fullName(index));
    // Taken now, so a freshly read drawing starts out unmodified.
    d->savedState = drawing.changeState();
    drawing.setWindowHandle(cad::QtWindowApi::handleOf(this));
    // The raw pointer d stays valid because each Document sits in its own unique_ptr, which does
    // not move when the vector grows.
    d->observer = drawing.addObserver([this, d](DrawingEvent event) { drawingChanged(*d, event); });
    guardedConnect(d->view, &DrawingView::cursorMoved, this, [this](QPointF p) {
        m_coordinateLabel->setText(QStringLiteral("%1, %2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2));
    });
    guardedConnect(d->view, &DrawingView::selectionChanged, this, [this](int count) {
        // With 3 entities selected the prompt reads the base prompt followed by "3 個を選択"; with 0
        // the base prompt is shown alone.
        setPrompt(count > 0 ? m_basePrompt + QStringLiteral("%1 個を選択").arg(count) : m_basePrompt);
    });
    if (!m_documents.empty())
        d->view->resize(m_documents.front()->view->size());  // the tab's size before it is first laid out
    m_documents.push_back(std::move(doc));
    m_tabs->addTab(d->view, QString());
    updateTab(index);
    // Only drawings read from a file are zoomed to their extents.
    if (d->file)
        d->view->zoomExtents();
}

void DrawingWindow::syncDocuments()
{
    // Closed drawings are gone already: their views go without a word to them.
    const QSignalBlocker block(m_tabs);
    // Walks backwards so each erase leaves the indices still to visit unchanged; a tab index
    // always equals its document index.
    for (std::size_t i = m_documents.size(); i-- > 0;) {
        if (m_host.indexOf(*m_documents[i]->drawing) >= 0)
            continue;
        m_tabs->removeTab(int(i));
        delete m_documents[i]->view;
        m_documents.erase(m_documents.begin() + std::ptrdiff_t(i));
    }
    // Appends the drawings the host has beyond the current count, taking them as the last ones in
    // host order.
    while (int(m_documents.size()) < m_host.documentCount())
        addDocument(m_host.document(int(m_documents.size())));
    const int active = m_host.activeIndex();
    if (m_tabs->currentIndex() != active)
        m_tabs->setCurrentIndex(active);
    for (int i = 0; i < int(m_documents.size()); ++i)
        updateTab(i);
    updateActions();
    updateTitle();
}

void DrawingWindow::drawingChanged(Document &doc, DrawingEvent event)
{
    // Selection-set events change nothing drawn, so neither a redraw nor a refresh is needed.
    if (event == DrawingEvent::SelectionSets)
        return;
    // Any redraw wipes what was drawn straight onto the window.
    doc.view->clearMarker();
    doc.view->update();
    // EndUndoMark closes a step without an event of its own: look at the
    // history once the caller's change is complete.
    if (!m_actionsPending) {
        m_actionsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_actionsPending = false;
                updateActions();
                updateTitle();
                for (int i = 0; i < int(m_documents.size()); ++i)
                    updateTab(i);
            },
            Qt::QueuedConnection);
    }
}

void DrawingWindow::updateTab(int index)
{
    const Document &doc = *m_documents[std::size_t(index)];
    // The tab shows the host's name plus "*" while unsaved changes exist.
    const QString text = toQ(m_host.name(index)) + (isModified(doc) ? QStringLiteral("*") : QString());
    if (m_tabs->tabText(index) != text)
        m_tabs->setTabText(index, text);
    // The tooltip shows the full path in native separators, or the tab text for a drawing never
    // saved, plus an encoding line when the drawing came from a file.
    QString tip = doc.path.isEmpty() ? text : QDir::toNativeSeparators(doc.path);
    if (doc.file)
        tip += QStringLiteral("\n文字コード: ") + encodingText(doc);
    m_tabs->setTabToolTip(index, tip);
}

QString DrawingWindow::prompt() const
{
    return m_promptLabel->text();
}

void DrawingWindow::setPrompt(const QString &text)
{
    m_promptLabel->setText(text);
}

void DrawingWindow::updateActions()
{
    // Reads the history of the host's drawing(), the drawing these actions undo and redo.
    m_undoAction->setEnabled(m_host.drawing().canUndo());
    m_redoAction->setEnabled(m_host.drawing().canRedo());
}

// --- DXF files ------------------------------------------------------------------------

QString DrawingWindow::filePath() const
{
    return current().path;
}

bool DrawingWindow::isModified(const Document &doc) const
{
    // Modified means the change state differs from the one recorded when the drawing was last read
    // or saved.
    return doc.drawing->changeState() != doc.savedState;
}

bool DrawingWindow::isModified() const
{
    return isModified(current());
}

QString DrawingWindow::encodingText(const Document &doc)
{
    if (!doc.file)
        return {};
    const QString name = QString::fromStdString(doc.file->codec().name());
    // A chosen encoding takes precedence: such a file shows "(指定)" even when its encoding was also
    // guessed.
    if (doc.encodingChosen)
        return name + QStringLiteral(" (指定)");
    return doc.file->encodingGuessed() ? name + QStringLiteral(" (推定)") : name;
}

QString DrawingWindow::encodingText() const
{
    return encodingText(current());
}

void DrawingWindow::updateTitle()
{
    // Qt replaces "[*]" with its modified mark only while setWindowModified(true) is in effect.
    setWindowTitle(toQ(m_host.name(m_host.activeIndex())) + QStringLiteral("[*] - TalvoEditZ 作図ホスト"));
    setWindowModified(isModified());
    m_encodingLabel->setText(encodingText());
}

bool DrawingWindow::openFile(const QString &path, const QString &encoding)
{
    if (m_loop)
        return false;  // not while the program waits for a pick
    // Made absolute so it compares equal to doc.path for a file that is already open.
    const QString full = QFileInfo(path).absoluteFilePath();
    auto refuse = [&](const QString &why) {
        QMessageBox::warning(this, QStringLiteral("TalvoEditZ"),
                             QStringLiteral("%1 を開けません。\n%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    };
    for (int i = 0; i < int(m_documents.size()); ++i) {
        Document &doc = *m_documents[std::size_t(i)];
        if (doc.path != full)
            continue;
        m_host.activate(i);
        // Nothing more is done when no encoding was asked for, the drawing came from no file, or
        // it was already read in that chosen encoding.
        if (encoding.isEmpty() || !doc.file
            || (doc.encodingChosen && QString::fromStdString(doc.file->codec().name()) == encoding))
            return true;
        // Open again in the encoding chosen now: what was read before goes.
        if (isModified(doc))
            return refuse(QStringLiteral(
                "保存していない変更があります。保存するか元に戻してから、文字コードを選んで開き直してください。"));
        try {
            // Re-reads into the same Drawing; if load throws, doc.file keeps the earlier file
            // because the assignment never happens.
            doc.file = std::make_unique<dxf::DrawingFile>(
                dxf::DrawingFile::load(dxf::readFile(fsPath(full)), *doc.drawing, encoding.toStdString()));
        } catch (const std::exception &e) {
            return refuse(QString::fromUtf8(e.what()));
        }
        doc.encodingChosen = true;
        doc.savedState = doc.drawing->changeState();
        doc.view->zoomExtents();
        updateTab(i);
        updateTitle();
        updateActions();
        return true;
    }
    // Both exits clear the encoding, so a later Documents.Open call through the loader lets the
    // file decide again.
    m_openEncoding = encoding.toStdString();
    try {
        m_host.openDrawing(full.toStdU16String());
    } catch (const std::exception &e) {
        m_openEncoding.clear();
        // Drops any file the loader parked before the error, so it cannot attach to a drawing
        // added later.
        m_loaded.clear();
        // A base::UserError carries its own text, used instead of what().
        const auto *ue = dynamic_cast<const base::UserError *>(&e);
        return refuse(ue ? toQ(ue->text()) : QString::fromUtf8(e.what()));
    }
    m_openEncoding.clear();
    return true;
}

bool DrawingWindow::save()
{
    // A cancelled dialog returns an empty path, which makes saveAs return false.
    if (filePath().isEmpty())
        return saveAs(askSavePath());
    return saveAs(filePath());
}

bool DrawingWindow::saveAs(const QString &path)
{
    if (path.isEmpty())
        return false;
    Document &doc = current();
    try {
        if (doc.file) {
            // A drawing read from a file is written back through its DrawingFile.
            doc.file->save(*doc.drawing, fsPath(path));
        } else {
            // The built-in drawing becomes a new file, and is then the file's;
            // it stays on screen as it is, undo history included.
            const std::string bytes = dxf::writeNewFile(*doc.drawing);
            // The bytes are produced once, adopted and then written; doc.file is set only after
            // the write succeeds, so a failed write leaves the drawing with no file.
            auto file = std::make_unique<dxf::DrawingFile>(dxf::DrawingFile::adoptWritten(bytes, *doc.drawing));
            dxf::writeFileAtomically(fsPath(path), bytes);
            doc.file = std::move(file);
        }
    } catch (const std::exception &e) {
        QMessageBox::warning(this, QStringLiteral("TalvoEditZ"),
                             QStringLiteral("%1 に保存できません。\n%2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        return false;
    }
    // Path and savedState change only after a successful write.
    doc.path = QFileInfo(path).absoluteFilePath();
    doc.savedState = doc.drawing->changeState();
    // FullName and Name follow the file, as a CAD's after Save As.
    m_host.setFullName(m_host.indexOf(*doc.drawing), doc.path.toStdU16String());
    return true;
}

QString DrawingWindow::askSavePath()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), filePath(), kDxfFilter);
}

bool DrawingWindow::askOpenPath(QString &path, QString &encoding)
{
    // Qt's own dialog: the system's has no room for the encoding.
    QFileDialog dialog(this, QStringLiteral("開く"), QFileInfo(filePath()).path(), kDxfFilter);
    dialog.setObjectName(QStringLiteral("openDialog"));
    // Qt's own dialog is needed because only its layout can be reached to add the encoding row.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto *choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("encodingChoice"));
    // "自動" carries an empty encoding, which openFile treats as letting the file decide.
    choice->addItem(QStringLiteral("自動"), QString());
    for (const std::string &name : dxf::encodingChoices())
        choice->addItem(QString::fromStdString(name), QString::fromStdString(name));
    // When the layout is not a grid the choice is never shown and stays on its first item, the
    // automatic one.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        auto *label = new QLabel(QStringLiteral("文字コード(&E):"), &dialog);
        label->setBuddy(choice);
        grid->addWidget(label, row, 0);
        grid->addWidget(choice, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    encoding = choice->currentData().toString();
    return true;
}

void DrawingWindow::openTriggered()
{
    QString path, encoding;
    if (askOpenPath(path, encoding))
        openFile(path, encoding);
}

void DrawingWindow::saveAsTriggered()
{
    const QString path = askSavePath();
    if (!path.isEmpty())
        saveAs(path);
}

// Returns true when nothing would be lost or the user discards, false on Cancel, and otherwise the
// result of saving.
bool DrawingWindow::maybeSave(Document &doc)
{
    if (!isModified(doc))
        return true;
    // The question is about the drawing on screen.
    const int index = m_host.indexOf(*doc.drawing);
    // Making the drawing active is what lets save(), which works on current(), write this drawing
    // and not another.
    m_host.activate(index);
    // A drawing never saved (the built-in one) asks by its name.
    const QString name = doc.path.isEmpty() ? toQ(m_host.name(index)) : QFileInfo(doc.path).fileName();
    const auto answer = QMessageBox::question(
        this, QStringLiteral("TalvoEditZ"), QStringLiteral("%1 への変更を保存しますか?").arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Discard)
        return true;
    return save();
}

bool DrawingWindow::closeDrawing(int index)
{
    // A pick runs in the drawing shown; the host keeps one drawing open.
    if (m_loop || m_host.documentCount() < 2 || index < 0 || index >= int(m_documents.size()))
        return false;
    if (!maybeSave(*m_documents[std::size_t(index)]))
        return false;
    // The tab itself goes when syncDocuments next finds the drawing missing from the host.
    m_host.closeDrawing(index);
    return true;
}

bool DrawingWindow::confirmQuit()
{
    bool quit = true;
    // Drawings are asked about in tab order; the first Cancel stops the loop, so later drawings
    // are not asked.
    guarded([&] {
        for (auto &doc : m_documents)
            if (!maybeSave(*doc)) {
                quit = false;
                return;
            }
    });
    return quit;
}

void DrawingWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted only when droppedDxf finds a local .dxf file.
    if (!droppedDxf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DrawingWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedDxf(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Open once the drop has finished: the question and the error boxes
    // must not run inside the platform's drag loop.
    QMetaObject::invokeMethod(
        this, [this, path] { guarded([&] { openFile(path); }); }, Qt::QueuedConnection);
}

void DrawingWindow::undo()
{
    // Title and tabs follow through the drawing's own events; the actions are refreshed here at
    // once.
    m_host.drawing().undo();
    updateActions();
}

void DrawingWindow::redo()
{
    m_host.drawing().redo();
    updateActions();
}

void DrawingWindow::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Without a window manager (offscreen) activation is not reported back.
    if (QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

bool DrawingWindow::runPick()
{
    // Left empty until pickEnded arrives; if a pickStarted handler ends the pick at once, result
    // is already set and exec is skipped.
    std::optional<bool> result;
    QEventLoop loop;
    m_loop = &loop;
    DrawingView *pickView = view();
    // The pick belongs to the drawing on screen: no switching meanwhile.
    m_tabs->tabBar()->setEnabled(false);
    const auto connection = connect(pickView, &DrawingView::pickEnded, &loop, [&](bool accepted) {
        result = accepted;
        loop.exit();
    });
    emit pickStarted();
    // Other windows keep painting and working while the user picks.
    if (!result)
        loop.exec();
    // Restores everything set up before the loop, whichever way it ended.
    disconnect(connection);
    m_loop = nullptr;
    m_tabs->tabBar()->setEnabled(true);
    pickView->cancelPick();  // the loop may have ended another way (quit)
    setPrompt({});
    // A loop ended without pickEnded, for example by the destructor, counts as cancelled.
    return result.value_or(false);
}

std::optional<std::vector<EntityId>> DrawingWindow::selectOnScreen(const SelectionFilter &filter)
{
    if (m_loop || !m_host.isRunning())
        return std::nullopt;  // one pick at a time
    bringToFront();
    m_basePrompt = kSelectPrompt;
    setPrompt(m_basePrompt);
    view()->beginSelect(filter);
    const bool accepted = runPick();
    // The picked ids are read before the empty filter below clears the highlight.
    std::vector<EntityId> picked = view()->picked();
    view()->beginSelect(SelectionFilter());  // drop the highlight
    view()->cancelPick();
    if (!accepted)
        return std::nullopt;
    return picked;
}

std::optional<SubEntityPick> DrawingWindow::getSubEntity(const std::u16string &prompt)
{
    if (m_loop || !m_host.isRunning())
        return std::nullopt;
    bringToFront();
    // An empty prompt falls back to the standard selection prompt.
    m_basePrompt = prompt.empty() ? kSelectPrompt : toQ(prompt);
    setPrompt(m_basePrompt);
    view()->beginSubEntity();
    if (!runPick())
        return std::nullopt;
    return view()->subEntityPick();
}

void DrawingWindow::drawMarker(int penWidth, bool xorMode, std::uint32_t rgb, std::span<const cad::PixelPoint> points)
{
    // The points are copied into the view's marker, which drawingChanged clears on the next
    // redraw.
    view()->setMarker({penWidth, xorMode, rgb, {points.begin(), points.end()}});
}

void DrawingWindow::closeEvent(QCloseEvent *event)
{
    // Declining any question keeps the window open and the host running.
    if (!confirmQuit()) {
        event->ignore();
        return;
    }
    // Closing the CAD: a running pick is cancelled and the host stops.
    view()->cancelPick();
    m_host.stop();
    event->accept();
    emit hostStopped();
}

}  // namespace cadhost
