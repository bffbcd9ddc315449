// The drawing window with DXF files, offscreen: open, save, the title's
// unsaved mark, the question before changes would be lost, a damaged
// file, and a dropped file. Message boxes are answered from a timer.
#include "cadhost/gui/drawingview.h"
#include "cadhost/gui/drawingwindow.h"
#include "cadhost/gui/entityshape.h"
#include "cadhost/host.h"
#include "cadhost/sampledrawing.h"

#include "dxf/drawingfile.h"

#include "support/jwdrawing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <memory>
#include <utility>
#include <vector>

using namespace cadhost;
namespace fs = std::filesystem;

namespace {

// Directory of the reference DXF files. Tests copy from it into the scratch folder with copyOf
// before opening, so saves go to the copies; only damagedFileReportsLineAndKeepsDrawing reads a
// reference file directly.
const fs::path kDrawings = TALVO_DXF_DRAWINGS;

// Answers the next message box with `button` and keeps its text.
void answerNextBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    // The box's exec blocks the caller, so the answer has to come from a timer that fires inside
    // the box's own event loop. Parenting the timer to qApp keeps it alive after this function
    // returns.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, text] {
        // Ticks that come before any box is up just return and wait for the next 10 ms tick. Only
        // a QMessageBox is answered; any other modal widget is ignored.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so the timer cannot answer a later, unrelated box. deleteLater
        // is used because the timer is still inside its own timeout slot.
        timer->stop();
        timer->deleteLater();
        if (text)
            *text = box->text();
        // Clicking the standard button ends the box with that answer, which the window's code then
        // acts on.
        box->button(button)->click();
    });
    timer->start(10);
}

// Answers the next message boxes, each asking about the file named beside
// its answer, in that order.
void answerBoxesAbout(std::vector<std::pair<QString, QMessageBox::StandardButton>> answers)
{
    auto *timer = new QTimer(qApp);
    // The lambda is not mutable, so a by-value vector would be const inside it. A shared_ptr lets
    // each tick erase the answered pair.
    auto pending = std::make_shared<std::vector<std::pair<QString, QMessageBox::StandardButton>>>(std::move(answers));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pending] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box whose text does not name the next expected file is left alone, so boxes must come
        // in the listed order. With {r2010_utf8.dxf, Save}, {r12_cp932.dxf, Discard}, a first box
        // about r12_cp932.dxf would never be answered.
        if (!box || pending->empty() || !box->text().contains(pending->front().first))
            return;
        const QMessageBox::StandardButton button = pending->front().second;
        pending->erase(pending->begin());
        // The timer keeps ticking until the last pair is used, because every box after the first
        // needs a later tick.
        if (pending->empty()) {
            timer->stop();
            timer->deleteLater();
        }
        box->button(button)->click();
    });
    timer->start(10);
}

// Scans model space in order and returns the first entity whose text equals the given string. The
// result is 0 when nothing matches, which callers treat as false in QVERIFY.
EntityId textId(const Drawing &d, std::u16string_view text)
{
    for (EntityId id : d.modelSpace())
        if (const Entity *e = d.entity(id); e && e->text == text)
            return id;
    return 0;
}

}  // namespace

// Each slot runs between init and cleanup. Every test therefore starts with an emptied scratch
// folder and a new Host holding the sample drawing, shown in a new window.
class DxfWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openEditSaveAndTitleMark();
    void damagedFileReportsLineAndKeepsDrawing();
    void closingOrOpeningWithChangesAsks();
    void droppedFileOpens();
    void closingATabAsksAboutItsDrawing();
    void builtInDrawingSavesAsNewFile();
    void builtInDrawingAsksBeforeClosing();
    void unsavedMarkFollowsUndoHistory();
    void savingKeepsUndoHistory();
    void widthFactorAndObliqueAreDrawn();
    void encodingIsShownAndCanBeChosen();
    void openDialogOffersTheEncodings();

private:
    QString copyOf(const char *name);
    QString writeJwStyle();

    // The window is built on *m_host, so the host must outlive it; cleanup resets the window
    // first.
    std::unique_ptr<Host> m_host;
    std::unique_ptr<DrawingWindow> m_window;
    fs::path m_dir;
};

void DxfWindowTest::init()
{
    m_dir = fs::path(TALVO_DXF_SCRATCH) / "window";
    // Emptied and recreated, so names reused across tests, such as sample.dxf, start absent.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_host = std::make_unique<Host>();
    // Built before the window exists, so the window opens on the sample, titled Drawing1.dwg.
    buildSampleDrawing(m_host->drawing());
    m_window = std::make_unique<DrawingWindow>(*m_host);
    // Shown, because tests check visibility, grab pixels and send drag events to it.
    m_window->show();
}

void DxfWindowTest::cleanup()
{
    // The window holds a reference to the host, so it is destroyed first.
    m_window.reset();
    m_host.reset();
}

QString DxfWindowTest::copyOf(const char *name)
{
    // overwrite_existing lets a name be copied again; init has already emptied the folder anyway.
    fs::copy_file(kDrawings / name, m_dir / name, fs::copy_options::overwrite_existing);
    return QString::fromStdString((m_dir / name).string());
}

QString DxfWindowTest::writeJwStyle()
{
    const fs::path path = m_dir / "jw.dxf";
    // Both callers compare later reads or saves against jwStyleDrawing(), so the file holds
    // exactly those bytes.
    dxf::writeFileAtomically(path, jwStyleDrawing());
    return QString::fromStdString(path.string());
}

void DxfWindowTest::openEditSaveAndTitleMark()
{
    // Before any file is opened, the title names the sample.
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Drawing1.dwg")));
    const QString path = copyOf("r2010_utf8.dxf");
    QVERIFY(m_window->openFile(path));
    QCOMPARE(m_window->filePath(), path);
    // windowTitle returns the raw title, so the "[*]" placeholder for the modified mark is checked
    // here rather than a star.
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("r2010_utf8.dxf[*]")));
    QVERIFY(!m_window->isWindowModified());
    Drawing &d = m_host->drawing();
    QVERIFY(!d.entityByHandle(u"1F"));  // the sample is gone
    const EntityId id = textId(d, u"右寄せ");
    QVERIFY(id);

    d.modify(id, u"TextString", [](Entity &e) { e.text = u"保存する文字"; });
    // The mark may only follow the change after events run, so QTRY polls for it.
    QTRY_VERIFY(m_window->isWindowModified());
    QVERIFY(m_window->save());
    QVERIFY(!m_window->isWindowModified());
    // The bytes are read back from disk to show that the edit reached the file, not just the
    // drawing in memory.
    const std::string saved = dxf::readFile(path.toStdString());
    QVERIFY(saved.find("保存する文字") != std::string::npos);

    // Undo is a change too: the title marks it again.
    QVERIFY(d.undo());
    QTRY_VERIFY(m_window->isWindowModified());
    const QString other = QString::fromStdString((m_dir / "other.dxf").string());
    QVERIFY(m_window->saveAs(other));
    QCOMPARE(m_window->filePath(), other);
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("other.dxf")));
    // The undo brought back the original text, so the new file holds it.
    QVERIFY(dxf::readFile(other.toStdString()).find("右寄せ") != std::string::npos);
}

void DxfWindowTest::damagedFileReportsLineAndKeepsDrawing()
{
    const std::string good = dxf::readFile(kDrawings / "r12_cp932.dxf");
    const fs::path bad = m_dir / "bad.dxf";
    {
        std::FILE *f = std::fopen(bad.string().c_str(), "wb");
        // Only the first third is written, cutting the file in the middle so that the reader meets
        // the end where a group is expected.
        std::fwrite(good.data(), 1, good.size() / 3, f);
        std::fclose(f);
    }
    // Recorded to show that the failed open leaves the current drawing unchanged.
    const std::uint64_t revision = m_host->drawing().revision();
    QString message;
    // Armed before openFile, because openFile blocks on the error box.
    answerNextBox(QMessageBox::Ok, &message);
    QVERIFY(!m_window->openFile(QString::fromStdString(bad.string())));
    QVERIFY2(message.contains(QStringLiteral("bad.dxf を開けません")), qPrintable(message));
    // The message names a line ("行 ") and what was expected there.
    QVERIFY2(message.contains(QStringLiteral("行 ")) && message.contains(QStringLiteral("が必要です")),
             qPrintable(message));
    QCOMPARE(m_host->drawing().revision(), revision);
    QVERIFY(m_host->drawing().entityByHandle(u"1F") || !m_host->drawing().modelSpace().empty());
    // The failed file's path is not adopted.
    QVERIFY(m_window->filePath().isEmpty());
}

void DxfWindowTest::closingOrOpeningWithChangesAsks()
{
    const QString first = copyOf("r2010_utf8.dxf");
    const QString second = copyOf("r12_cp932.dxf");
    QVERIFY(m_window->openFile(first));
    Drawing &d = m_host->drawing();
    d.modify(textId(d, u"上中央"), u"TextString", [](Entity &e) { e.text = u"未保存"; });
    QTRY_VERIFY(m_window->isWindowModified());

    // Cancel: the window stays open and the host runs.
    QString question;
    answerNextBox(QMessageBox::Cancel, &question);
    // close returns false because the close was refused.
    QVERIFY(!m_window->close());
    QVERIFY(question.contains(QStringLiteral("r2010_utf8.dxf への変更を保存しますか")));
    QVERIFY(m_window->isVisible());
    QVERIFY(m_host->isRunning());

    // Opening another file asks nothing: it opens beside the first, whose
    // changes stay open and unsaved.
    QVERIFY(m_window->openFile(second));
    // Three documents are open: the sample, the first file and the second file.
    QCOMPARE(m_host->documentCount(), 3);
    QCOMPARE(m_window->filePath(), second);
    QVERIFY(&m_host->drawing() != &d);
    // The first file on disk still lacks the unsaved edit.
    QVERIFY(dxf::readFile(first.toStdString()).find("未保存") == std::string::npos);
    Drawing &d2 = m_host->drawing();
    d2.modify(textId(d2, u"右寄せ"), u"TextString", [](Entity &e) { e.text = u"捨てる"; });
    // The second file's bytes are kept, to show later that Discard wrote nothing.
    const std::string before = dxf::readFile(second.toStdString());

    // Closing asks about each changed drawing: Save writes the first,
    // Discard leaves the second's file as it was.
    answerBoxesAbout({{QStringLiteral("r2010_utf8.dxf"), QMessageBox::Save},
                      {QStringLiteral("r12_cp932.dxf"), QMessageBox::Discard}});
    QVERIFY(m_window->close());
    // With every drawing answered, closing the window stops the host.
    QVERIFY(!m_host->isRunning());
    QVERIFY(dxf::readFile(first.toStdString()).find("未保存") != std::string::npos);
    QVERIFY(dxf::readFile(second.toStdString()) == before);
}

void DxfWindowTest::droppedFileOpens()
{
    const QString path = copyOf("r12_cp932.dxf");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // Events are sent straight to the window; the enter event must be accepted for the window to
    // take the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    // QTRY, because the open may run after the drop event returns.
    QTRY_COMPARE(m_window->filePath(), path);
    QVERIFY(textId(m_host->drawing(), u"Yen \\ sign ソ表"));

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so an accepted state afterwards could only come from the window's handler.
    refused.setAccepted(false);
    QApplication::sendEvent(m_window.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

void DxfWindowTest::closingATabAsksAboutItsDrawing()
{
    const QString path = copyOf("r2010_utf8.dxf");
    QVERIFY(m_window->openFile(path));
    Drawing &d = m_host->drawing();
    d.modify(textId(d, u"上中央"), u"TextString", [](Entity &e) { e.text = u"未保存"; });
    // Switches to the sample, so that reopening the path must switch back to index 1.
    m_host->activate(0);
    // Opening a file already open shows it again rather than a second copy.
    QVERIFY(m_window->openFile(path));
    QCOMPARE(m_host->documentCount(), 2);
    QCOMPARE(m_host->activeIndex(), 1);

    answerNextBox(QMessageBox::Cancel);
    // Cancel keeps the tab; closeDrawing returns false and both documents stay.
    QVERIFY(!m_window->closeDrawing(1));
    QCOMPARE(m_host->documentCount(), 2);
    answerNextBox(QMessageBox::Discard);
    // Discard closes the tab without saving, leaving only the sample.
    QVERIFY(m_window->closeDrawing(1));
    QCOMPARE(m_host->documentCount(), 1);
    QVERIFY(m_window->filePath().isEmpty());  // the sample is shown again
    QVERIFY(dxf::readFile(path.toStdString()).find("未保存") == std::string::npos);
}

void DxfWindowTest::builtInDrawingSavesAsNewFile()
{
    Drawing &d = m_host->drawing();
    const EntityId stamp = textId(d, u"承認済");
    const std::u16string handle = d.entity(stamp)->handle;
    const QString path = QString::fromStdString((m_dir / "sample.dxf").string());
    // The sample has no file, so saveAs writes a new one.
    QVERIFY(m_window->saveAs(path));
    QCOMPARE(m_window->filePath(), path);
    QVERIFY(!m_window->isWindowModified());
    // Opened from what was written: same handles, locked layer, attributes.
    const Entity *again = d.entityByHandle(handle);
    QVERIFY(again && again->text == u"承認済");
    QVERIFY(d.isOnLockedLayer(*again));
    int titleAttributes = 0;
    // Counts the attributes of a FRAME_IFS insert; if there are several, the last one in
    // model-space order decides.
    for (EntityId id : d.modelSpace())
        if (const Entity *e = d.entity(id); e->kind == EntityKind::Insert && e->blockName == u"FRAME_IFS")
            titleAttributes = int(e->attributes.size());
    QCOMPARE(titleAttributes, 14);
    const std::string bytes = dxf::readFile(path.toStdString());
    Drawing reread;
    dxf::DrawingFile f = dxf::DrawingFile::load(bytes, reread);
    // A round trip: loading the written bytes and rendering them again must give the same bytes.
    QVERIFY(f.render(reread) == bytes);
}

void DxfWindowTest::builtInDrawingAsksBeforeClosing()
{
    Drawing &d = m_host->drawing();
    d.modify(textId(d, u"注記"), u"TextString", [](Entity &e) { e.text = u"未承認"; });
    QTRY_VERIFY(m_window->isWindowModified());

    QString question;
    answerNextBox(QMessageBox::Cancel, &question);
    QVERIFY(!m_window->close());
    QVERIFY2(question.contains(QStringLiteral("Drawing1.dwg への変更を保存しますか")), qPrintable(question));
    QVERIFY(m_host->isRunning());

    // The second close is answered with Discard, so the window closes and the host stops.
    answerNextBox(QMessageBox::Discard);
    QVERIFY(m_window->close());
    QVERIFY(!m_host->isRunning());
}

void DxfWindowTest::unsavedMarkFollowsUndoHistory()
{
    const QString path = copyOf("r2010_utf8.dxf");
    QVERIFY(m_window->openFile(path));
    Drawing &d = m_host->drawing();
    const EntityId id = textId(d, u"右寄せ");
    d.modify(id, u"TextString", [](Entity &e) { e.text = u"一"; });
    // The step with "一" is now the saved step.
    QVERIFY(m_window->save());
    d.modify(id, u"TextString", [](Entity &e) { e.text = u"二"; });
    QTRY_VERIFY(m_window->isWindowModified());
    // Tab 1 is the opened file (tab 0 is the sample); its text ends with '*' while it differs from
    // the saved step.
    QTRY_VERIFY(m_window->tabs()->tabText(1).endsWith(u'*'));

    // Back at the saved step: clean; redo and before the save: changed.
    QVERIFY(d.undo());
    QTRY_VERIFY(!m_window->isWindowModified());
    QTRY_VERIFY(!m_window->tabs()->tabText(1).endsWith(u'*'));
    QVERIFY(d.redo());
    QTRY_VERIFY(m_window->isWindowModified());
    // Two undos go back past the saved step, to before "一", which counts as changed too.
    QVERIFY(d.undo());
    QVERIFY(d.undo());
    QTRY_VERIFY(m_window->isWindowModified());
    QVERIFY(d.redo());
    QTRY_VERIFY(!m_window->isWindowModified());

    // A new change after an undo never comes back to the saved step.
    QVERIFY(d.undo());
    // The text equals the saved "一", yet the mark stays: it follows the place in the history, not
    // the content.
    d.modify(id, u"TextString", [](Entity &e) { e.text = u"一"; });
    QTRY_VERIFY(m_window->isWindowModified());

    // A change still open in an undo group counts already.
    QVERIFY(m_window->save());
    QTRY_VERIFY(!m_window->isWindowModified());
    // Opens an undo group; the modification inside it marks the window before endUndoMark.
    d.startUndoMark();
    d.modify(id, u"TextString", [](Entity &e) { e.text = u"三"; });
    QTRY_VERIFY(m_window->isWindowModified());
    d.endUndoMark();
    // One undo removes the whole group, landing back on the saved step.
    QVERIFY(d.undo());
    QTRY_VERIFY(!m_window->isWindowModified());
}

void DxfWindowTest::savingKeepsUndoHistory()
{
    // The sample saved under a name: what was done before stays undoable,
    // and the file then follows the drawing.
    Drawing &d = m_host->drawing();
    const EntityId note = textId(d, u"注記");
    d.modify(note, u"TextString", [](Entity &e) { e.text = u"未承認"; });
    const QString path = QString::fromStdString((m_dir / "sample.dxf").string());
    QVERIFY(m_window->saveAs(path));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(d.canUndo());
    QCOMPARE(textId(d, u"未承認"), note);  // the same entity, not a re-read one
    QVERIFY(dxf::readFile(path.toStdString()).find("\x96\xa2\x8f\xb3\x94\x46") != std::string::npos);  // 未承認, CP932

    QVERIFY(d.undo());
    QTRY_VERIFY(m_window->isWindowModified());
    QCOMPARE(d.entity(note)->text, u"注記");
    // The bytes of the first save, compared after the redo below.
    const std::string saved = dxf::readFile(path.toStdString());
    QVERIFY(m_window->save());
    Drawing reread;
    // Reread from disk to show that the undone text was what the save wrote.
    dxf::DrawingFile::load(dxf::readFile(path.toStdString()), reread);
    QVERIFY(textId(reread, u"注記") && !textId(reread, u"未承認"));
    // Redo back to the saved step, then save: the bytes of the first save.
    QVERIFY(d.redo());
    QVERIFY(m_window->save());
    QVERIFY(dxf::readFile(path.toStdString()) == saved);
}

void DxfWindowTest::widthFactorAndObliqueAreDrawn()
{
    // Three texts of the same string: narrow (41 = 0.5), wide (41 = 2)
    // and slanted 30° (51), in a hand-made R12 file.
    std::string bytes = "0\nSECTION\n2\nENTITIES\n";
    auto text = [&](const char *handle, double y, const char *extra) {
        // std::to_string gives y as "20.000000", for example.
        bytes += std::string("0\nTEXT\n5\n") + handle + "\n8\n0\n10\n0\n20\n" + std::to_string(y)
                 + "\n30\n0\n40\n5\n1\nHHHH\n" + extra;
    };
    text("A1", 0, "41\n0.5\n");
    text("A2", 20, "41\n2.0\n");
    text("A3", 40, "51\n30.0\n");
    bytes += "0\nENDSEC\n0\nEOF\n";
    const fs::path file = m_dir / "factors.dxf";
    dxf::writeFileAtomically(file, bytes);
    QVERIFY(m_window->openFile(QString::fromStdString(file.string())));
    Drawing &d = m_host->drawing();
    const Entity *narrow = d.entityByHandle(u"A1");
    const Entity *wide = d.entityByHandle(u"A2");
    const Entity *slanted = d.entityByHandle(u"A3");
    QVERIFY(narrow && wide && slanted);
    QCOMPARE(narrow->widthFactor, 0.5);
    QCOMPARE(wide->widthFactor, 2.0);
    // A text without group 41 reads a width factor of 1.
    QCOMPARE(slanted->widthFactor, 1.0);
    // The 30 degrees are stored in radians: π/6 ≈ 0.5236.
    QVERIFY(std::abs(slanted->oblique - std::numbers::pi / 6) < 1e-9);

    m_window->resize(800, 600);
    // The centre's y of 20 is midway between the lowest text at y 0 and the highest at y 40.
    d.setViewCentre({40, 20, 0}, 80);
    DrawingView *view = m_window->view();
    // repaint paints at once, so grab captures the current view.
    view->repaint();
    const QImage image = view->grab().toImage();
    // The corner pixel is taken as the background colour; any other colour counts as ink.
    const QColor background(image.pixel(2, 2));
    // Ink inside the text's box, grown by a few pixels.
    struct Ink {
        // left starts huge and right at -1, so the first ink pixel sets both. With no ink, right
        // stays below left and the check after the scans fails.
        int left = 1 << 30, right = -1;
        double topX = 0, bottomX = 0;
        int top = 0, bottom = 0;
    };
    auto inkOf = [&](const Entity &e) {
        const QRect r
            = view->toScreen().map(textBox(e).outline()).boundingRect().toRect().adjusted(-3, -3, 3, 3) & image.rect();
        Ink ink;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (QColor(image.pixel(x, y)) == background)
                    continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                // Rows more than a sixth of the height above the centre count as top, and rows as
                // far below as bottom; the middle band is ignored. For example, height 60 with
                // centre y 100 gives top rows < 90 and bottom rows > 110.
                if (y < r.center().y() - r.height() / 6) {
                    ink.topX += x;
                    ++ink.top;
                } else if (y > r.center().y() + r.height() / 6) {
                    ink.bottomX += x;
                    ++ink.bottom;
                }
            }
        }
        return ink;
    };
    const Ink n = inkOf(*narrow), w = inkOf(*wide), s = inkOf(*slanted);
    QVERIFY(n.right > n.left && w.right > w.left && s.top > 0 && s.bottom > 0);
    // Width factors 2 and 0.5 differ fourfold; the range 3.3 to 4.7 leaves room for spacing and
    // anti-aliasing.
    const double ratio = double(w.right - w.left) / double(n.right - n.left);
    QVERIFY2(ratio > 3.3 && ratio < 4.7, qPrintable(QString::number(ratio)));
    // The slanted glyphs' upper part stands right of their lower part.
    const double lean = s.topX / s.top - s.bottomX / s.bottom;
    const Ink upright = inkOf(*d.entityByHandle(u"A1"));
    const double uprightLean = upright.topX / upright.top - upright.bottomX / upright.bottom;
    // The slanted text must lean more than 3 pixels beyond the upright one.
    QVERIFY2(lean > uprightLean + 3, qPrintable(QStringLiteral("%1 vs %2").arg(lean).arg(uprightLean)));

    // Saved unchanged: byte for byte; a new file keeps both values.
    QVERIFY(m_window->save());
    // An unchanged save writes back exactly the bytes the file was opened from.
    QVERIFY(dxf::readFile(file) == bytes);
    Drawing copy;
    // writeNewFile writes the drawing afresh, so the reread values come from the entities rather
    // than from the kept bytes.
    const std::string written = dxf::writeNewFile(d);
    dxf::DrawingFile::load(written, copy);
    QCOMPARE(copy.entityByHandle(u"A2")->widthFactor, 2.0);
    QVERIFY(std::abs(copy.entityByHandle(u"A3")->oblique - std::numbers::pi / 6) < 1e-9);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(DxfWindowTest)
#include "dxf_window_test.moc"

void DxfWindowTest::encodingIsShownAndCanBeChosen()
{
    auto *label = m_window->findChild<QLabel *>(QStringLiteral("encodingLabel"));
    QVERIFY(label);
    QVERIFY(label->text().isEmpty());  // the sample came from no file
    const QString jw = writeJwStyle();
    const std::string bytes = jwStyleDrawing();

    // No $DWGCODEPAGE: the content decides, and the window says so.
    QVERIFY(m_window->openFile(jw));
    // "(推定)" marks an encoding deduced from the content, "(指定)" one that was chosen, and a code
    // page named by the file has no mark.
    QCOMPARE(m_window->encodingText(), QStringLiteral("ANSI_932 (推定)"));
    QCOMPARE(label->text(), m_window->encodingText());
    const int tab = m_host->activeIndex();
    QVERIFY2(m_window->tabs()->tabToolTip(tab).endsWith(QStringLiteral("\n文字コード: ANSI_932 (推定)")),
             qPrintable(m_window->tabs()->tabToolTip(tab)));
    QVERIFY(textId(m_host->drawing(), u"長さー、。・"));

    // Chosen for the file already open: read again in place, and an
    // unchanged save is the file as it was.
    const int count = m_host->documentCount();
    // The second argument names the encoding. The same path reopens in place, so the document
    // count stays the same.
    QVERIFY(m_window->openFile(jw, QStringLiteral("ANSI_1252")));
    QCOMPARE(m_host->documentCount(), count);
    QCOMPARE(m_window->encodingText(), QStringLiteral("ANSI_1252 (指定)"));
    QCOMPARE(label->text(), m_window->encodingText());
    // The same bytes decoded as ANSI_1252 yield this different string.
    QVERIFY(textId(m_host->drawing(), u"“ú–{Œê"));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(m_window->save());
    // The save after the reread in place writes the file's original bytes.
    QVERIFY(dxf::readFile(jw.toStdString()) == bytes);

    // With unsaved changes it is refused, and the drawing stays as it is.
    Drawing &d = m_host->drawing();
    d.modify(textId(d, u"ABC"), u"TextString", [](Entity &e) { e.text = u"ABD"; });
    QString message;
    answerNextBox(QMessageBox::Ok, &message);
    // Reopening with a new encoding is refused while changes are unsaved.
    QVERIFY(!m_window->openFile(jw, QStringLiteral("ANSI_932")));
    QVERIFY2(message.contains(QStringLiteral("保存していない変更があります")), qPrintable(message));
    QVERIFY(textId(m_host->drawing(), u"ABD"));
    QCOMPARE(m_window->encodingText(), QStringLiteral("ANSI_1252 (指定)"));
    // The undo removes the edit before the next steps.
    d.undo();

    // A file that names its code page shows it without a mark; switching
    // tabs switches what the status bar shows.
    QVERIFY(m_window->openFile(copyOf("r12_cp932.dxf")));
    QCOMPARE(label->text(), QStringLiteral("ANSI_932"));
    // Switches back to the jw file's tab; the label follows the active tab.
    m_window->tabs()->setCurrentIndex(tab);
    QTRY_COMPARE(label->text(), QStringLiteral("ANSI_1252 (指定)"));

    // An encoding no converter reads opens nothing and says which.
    const int before = m_host->documentCount();
    answerNextBox(QMessageBox::Ok, &message);
    // KLINGON is a name no converter reads, so nothing opens and the message repeats the name.
    QVERIFY(!m_window->openFile(copyOf("r2010_utf8.dxf"), QStringLiteral("KLINGON")));
    QVERIFY2(message.contains(QStringLiteral("r2010_utf8.dxf を開けません"))
                 && message.contains(QStringLiteral("KLINGON")),
             qPrintable(message));
    QCOMPARE(m_host->documentCount(), before);
}

void DxfWindowTest::openDialogOffersTheEncodings()
{
    const QString jw = writeJwStyle();
    QStringList offered;
    // The lambda captures offered and jw by reference. The checks after trigger rely on the dialog
    // having run and been answered within the trigger call.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("encodingChoice"));
        // Without the combo, rejecting keeps the test from hanging; offered stays empty and the
        // size check then fails, printing the list.
        if (!choice) {
            dialog->reject();
            return;
        }
        for (int i = 0; i < choice->count(); ++i)
            offered << choice->itemText(i);
        // The encoding is chosen before the file is selected and the dialog accepted.
        choice->setCurrentIndex(choice->findText(QStringLiteral("ANSI_1252")));
        dialog->selectFile(jw);
        // accept is called through the meta-object, so the dialog's own accept handling takes the
        // selected file.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start(10);
    m_window->findChild<QAction *>(QStringLiteral("openAction"))->trigger();
    // There must be more than ten choices; the whole list is printed on failure.
    QVERIFY2(offered.size() > 10, qPrintable(offered.join(u',')));
    // The first four choices come in a fixed order: automatic, UTF-8, ANSI_932, then ANSI_1252.
    QCOMPARE(offered.mid(0, 4), (QStringList{QStringLiteral("自動"), QStringLiteral("UTF-8"),
                                             QStringLiteral("ANSI_932"), QStringLiteral("ANSI_1252")}));
    QCOMPARE(m_window->filePath(), jw);
    QCOMPARE(m_window->encodingText(), QStringLiteral("ANSI_1252 (指定)"));
    QVERIFY(textId(m_host->drawing(), u"“ú–{Œê"));
}
