// The program's drawing host as the program starts it: the drawings and the
// encoding its command line names, a file dropped on the main window, and a
// Jw_cad-style file fetched, edited, written back and saved through the
// text tab.
#include "app/builtincad.h"

#include "app/appfiles.h"
#include "app/mainform.h"
#include "cad/connection.h"
#include "cad/qt/qtwindowapi.h"
#include "cad/windowapi.h"
#include "cadhost/gui/drawingwindow.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/gui/textedittab.h"
#include "ui/messages.h"

#include "support/drawingpick.h"
#include "support/jwdrawing.h"
#include "support/messagecapture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QAbstractButton>
#include <QTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a comparison with expected content
// fails instead of throwing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class BuiltInCadTest : public QObject {
    Q_OBJECT
private slots:
    // Installs collect as the message sink once. Each test reads what was gathered from
    // g_messages, which init clears.
    void initTestCase() { setMessageSink(collect); }
    void init();
    void cleanup();

    void argumentsNameTheDrawingsAndTheirEncoding();
    void startsWithTheFilesAndEncodingGiven();
    void wrongEncodingIsReportedAndOpensNothing();
    void dxfDroppedOnTheMainWindowOpensInTheDrawingWindow();
    void jwStyleFileFetchedEditedWrittenBackAndSaved();
    void closingTheMainWindowAsksOnceAboutChanges();

private:
    cadhost::DrawingWindow *drawingWindow() const;
    QString writeJwStyle(const QString &name = QStringLiteral("jw.dxf"));

    // Holds what startBuiltInCad returns for the length of a test; cleanup resets it before
    // anything else.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTalvoMainForm> m_form;
    std::shared_ptr<void> m_cad;
    // Passed to cad::setWindowApi in init and withdrawn in cleanup, after the form is gone.
    cad::QtWindowApi m_windowApi;
};

// Each test gets a fresh temporary folder, the default target program ID and a shown main form.
// The form's handle is registered as the main window only after show().
void BuiltInCadTest::init()
{
    g_messages.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    cad::TargetProgID = cad::kDefaultProgID;
    cad::setWindowApi(&m_windowApi);
    m_form = std::make_unique<TTalvoMainForm>(AppFiles::inDirectory(m_dir->filePath(QStringLiteral("files"))));
    m_form->show();
    cad::setMainWindowHandle(cad::QtWindowApi::handleOf(m_form.get()));
}

// Tears down in reverse of init. The drawing host goes first, then the main window handle is
// cleared, then the form is destroyed and finally the window API is unset.
void BuiltInCadTest::cleanup()
{
    m_cad.reset();
    cad::setMainWindowHandle(0);
    m_form.reset();
    cad::setWindowApi(nullptr);
}

// Returns null when no drawing window is open, which the tests check with QVERIFY.
cadhost::DrawingWindow *BuiltInCadTest::drawingWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<cadhost::DrawingWindow *>(w))
            return window;
    return nullptr;
}

// Returns an empty path if the file cannot be created.
QString BuiltInCadTest::writeJwStyle(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QByteArray::fromStdString(jwStyleDrawing()));
    return path;
}

void BuiltInCadTest::argumentsNameTheDrawingsAndTheirEncoding()
{
    const QString exe = QStringLiteral("TalvoEditZ");
    // Only the .dxf names, in either case, count as drawings; "-x" and notes.txt are not among the
    // files.
    DrawingArguments a = drawingArguments({exe, "a.dxf", "-x", "B.DXF", "notes.txt"});
    QCOMPARE(a.files, (QStringList{"a.dxf", "B.DXF"}));
    QVERIFY(a.encoding.isEmpty());
    QVERIFY(a.error.isEmpty());

    // Either form, any spelling of a known name; the name AutoCAD writes.
    a = drawingArguments({exe, "--encoding", "sjis", "a.dxf"});
    // "sjis" comes back as ANSI_932. Both "--encoding value" and "--encoding=value" are accepted.
    QCOMPARE(a.encoding, QStringLiteral("ANSI_932"));
    QCOMPARE(a.files, QStringList{"a.dxf"});
    QCOMPARE(drawingArguments({exe, "a.dxf", "--encoding=ansi-1252"}).encoding, QStringLiteral("ANSI_1252"));
    QCOMPARE(drawingArguments({exe, "--encoding=UTF-8"}).encoding, QStringLiteral("UTF-8"));
    // The program's own name is no drawing, whatever it ends in.
    QVERIFY(drawingArguments({"x.dxf"}).files.isEmpty());

    // An unknown name leaves encoding empty, and the error quotes the bad value and mentions
    // ANSI_932.
    a = drawingArguments({exe, "--encoding", "KLINGON", "a.dxf"});
    QVERIFY(a.encoding.isEmpty());
    QVERIFY2(a.error.contains(QStringLiteral("\"KLINGON\" は使えません"))
                 && a.error.contains(QStringLiteral("ANSI_932")),
             qPrintable(a.error));
    // A known name after an unknown one does not hide the mistake.
    a = drawingArguments({exe, "--encoding=KLINGON", "--encoding=ANSI_932"});
    QVERIFY(a.encoding.isEmpty());
    QVERIFY(!a.error.isEmpty());
    // A missing value gives the same message whether --encoding is the last argument or is
    // followed by another option.
    for (const QStringList &missing :
         {QStringList{exe, "--encoding"}, QStringList{exe, "--encoding", "--x", "a.dxf"}}) {
        a = drawingArguments(missing);
        QVERIFY2(a.error.contains(QStringLiteral("--encoding の後に文字コードを指定してください")),
                 qPrintable(a.error));
    }
}

void BuiltInCadTest::startsWithTheFilesAndEncodingGiven()
{
    const QString first = writeJwStyle(QStringLiteral("first.dxf"));
    const QString second = writeJwStyle(QStringLiteral("second.dxf"));
    // The encoding option stands between the two files and applies to both.
    m_cad = startBuiltInCad(m_form.get(), {"TalvoEditZ", first, "--encoding", "ANSI_1252", second});
    cadhost::DrawingWindow *window = drawingWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(g_messages.isEmpty());
    // The sample drawing, then each file; the last one given is active.
    QCOMPARE(window->tabs()->count(), 3);
    QCOMPARE(window->filePath(), second);
    QCOMPARE(window->encodingText(), QStringLiteral("ANSI_1252 (指定)"));
    // The shown path follows the tab change only after events run, hence QTRY_COMPARE.
    window->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(window->filePath(), first);
    QCOMPARE(window->encodingText(), QStringLiteral("ANSI_1252 (指定)"));
}

void BuiltInCadTest::wrongEncodingIsReportedAndOpensNothing()
{
    const QString path = writeJwStyle();
    // A bad encoding gives exactly one message and opens no file.
    m_cad = startBuiltInCad(m_form.get(), {"TalvoEditZ", "--encoding", "KLINGON", path});
    QCOMPARE(g_messages.size(), 1);
    QVERIFY2(g_messages[0].contains(QStringLiteral("\"KLINGON\" は使えません")), qPrintable(g_messages[0]));
    cadhost::DrawingWindow *window = drawingWindow();
    QVERIFY(window);
    QCOMPARE(window->tabs()->count(), 1);  // the sample only
    QVERIFY(window->filePath().isEmpty());
}

void BuiltInCadTest::dxfDroppedOnTheMainWindowOpensInTheDrawingWindow()
{
    m_cad = startBuiltInCad(m_form.get(), {"TalvoEditZ"});
    cadhost::DrawingWindow *window = drawingWindow();
    QVERIFY(window);
    const QString path = writeJwStyle();
    // On the editor, which takes drops of text itself.
    LineEditor *editor = m_form->textTab()->editor;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The drag must be accepted on enter before the drop is sent, as in a real drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
    QTRY_COMPARE(window->filePath(), path);
    // No encoding was given, so ANSI_932 is marked 推定 rather than 指定 as in the test with
    // --encoding.
    QCOMPARE(window->encodingText(), QStringLiteral("ANSI_932 (推定)"));
    QVERIFY(editor->lines().join(QString()).isEmpty());  // no path typed into the editor

    // Closed, the drawing window comes back for the next file.
    QVERIFY(window->close());
    const QString other = writeJwStyle(QStringLiteral("other.dxf"));
    mime.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enterAgain(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // This time the drop goes to the main form itself rather than to the editor's viewport.
    QApplication::sendEvent(m_form.get(), &enterAgain);
    QVERIFY(enterAgain.isAccepted());
    QDropEvent again(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &again);
    // On failure the collected messages are printed, since a failed open is reported there.
    QTRY_VERIFY2(window->filePath() == other, qPrintable(g_messages.join(u'\n')));
    QVERIFY(window->isVisible());
    QVERIFY(cad::IsCadRunning());
}

void BuiltInCadTest::jwStyleFileFetchedEditedWrittenBackAndSaved()
{
    const QString path = writeJwStyle();
    m_cad = startBuiltInCad(m_form.get(), {"TalvoEditZ", path});
    cadhost::DrawingWindow *window = drawingWindow();
    QVERIFY(window);
    QCOMPARE(window->encodingText(), QStringLiteral("ANSI_932 (推定)"));

    TextEditTab *tab = m_form->textTab();
    // The next pick selects everything, so SpeedButton1 fills the editor with the drawing's
    // strings. Their order is not relied on, hence the sort.
    pickEverythingOnNextPick(window);
    tab->SpeedButton1->click();
    QStringList lines = tab->editor->lines();
    QStringList sorted = lines;
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"ABC", "日本語", "長さー、。・"}));
    lines[lines.indexOf(QStringLiteral("ABC"))] = QStringLiteral("ABC改定");
    tab->editor->setLines(lines);
    // SpeedButton2 writes the edited lines back to the drawing, which then shows as modified.
    tab->SpeedButton2->click();
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'\n')));
    QTRY_VERIFY(window->isWindowModified());
    QVERIFY(window->save());

    // Only that string changed, in Shift_JIS; the code page is named now.
    QByteArray expected = QByteArray::fromStdString(jwStyleDrawing());
    // Expected bytes for the edited string. The second replace adds the $DWGCODEPAGE group right
    // after the AC1009 version line.
    expected.replace("\n  1\nABC\n", "\n  1\nABC\x89\xFC\x92\xE8\n");
    expected.replace("AC1009\n", "AC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n");
    QCOMPARE(readAll(path), expected);
}

void BuiltInCadTest::closingTheMainWindowAsksOnceAboutChanges()
{
    const QString path = writeJwStyle();
    m_cad = startBuiltInCad(m_form.get(), {"TalvoEditZ", path});
    cadhost::DrawingWindow *window = drawingWindow();
    QVERIFY(window);
    QStringList questions;
    // Cancel first, so the first close is refused; later it is set to Discard so the form can
    // close.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QTimer answering;
    // Polls every 10 ms for a modal message box, records its question and presses the current
    // answer, since the box runs its own event loop while the close waits.
    connect(&answering, &QTimer::timeout, &answering, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            questions << box->text();
            box->button(answer)->click();
        }
    });
    answering.start(10);
    // The sample drawing changed: each answer is asked for once.
    window->tabs()->setCurrentIndex(0);
    QTRY_VERIFY(window->filePath().isEmpty());
    pickEverythingOnNextPick(window);
    m_form->textTab()->SpeedButton1->click();
    QStringList lines = m_form->textTab()->editor->lines();
    QVERIFY(!lines.isEmpty());
    lines[0] += QStringLiteral("改");
    m_form->textTab()->editor->setLines(lines);
    m_form->textTab()->SpeedButton2->click();
    QTRY_VERIFY(window->isWindowModified());

    // Cancel keeps the form open after exactly one question.
    QVERIFY(!m_form->close());
    QCOMPARE(questions.size(), 1);
    answer = QMessageBox::Discard;
    QVERIFY(m_form->close());
    QCOMPARE(questions.size(), 2);
    // The second question must name the sample's Drawing1.dwg.
    QVERIFY2(questions[1].contains(QStringLiteral("Drawing1.dwg への変更を保存しますか")), qPrintable(questions[1]));
}

QTEST_MAIN(BuiltInCadTest)
#include "builtincad_test.moc"
