/*
 * Qt Test cases for TTalvoMainForm. Each case builds a fresh window through makeForm over its own
 * temporary directory, so the settings, tag list and tag-set files start out absent or exactly as
 * the case wrote them. init resets the shared state that cases change: the captured messages in
 * g_messages and the global cad::TargetProgID. cleanup lifts any text-file write limit a case set.
 * initTestCase routes messages into g_messages so cases can count and read them. Several cases
 * close the form and then read back the files it left, which checks what closing saves and in what
 * order.
 */
#include "ui/captionfit.h"
#include "ui/messages.h"
#include "support/messagecapture.h"
#include "ui/picklist.h"
#include "ui/statuspanels.h"
#include "ui/textfile.h"
#include "app/mainform.h"
#include "attrgrid/gui/attrgridpage.h"
#include "cells/gui/gridview.h"
#include "textedit/gui/talvoattform.h"
#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"
#include "cad/connection.h"
#include "cad/messagefilter.h"
#include "ui/qstr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one instead of stopping the case here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Does nothing if the file cannot be opened; every caller seeds a file inside the case's fresh
// temporary directory.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    // Set once for the whole run; versionMessage clears it for one trigger and then restores it.
    void initTestCase() { setMessageSink(collectCaptioned); }
    void init();
    void cleanup();
    void gridToolsOpenTheMainWindowsDialogs();

    void frame();
    void pageControls_data();
    void pageControls();
    void pagePlacement();
    void editorFontHasJapaneseGlyphs();

    void firstStartWithoutFiles();
    void storedSettingsApplyAndIndexRules();
    void captionFromTargetCadList();
    void failedWritesAreReportedAndWindowCloses();
    void tabChangeClearsStatusPanels();
    void resizeKeepsSearchColumnAsWideAsGrid();
    void versionMessage();
    void messageFilterLivesWithTheWindow();
    void pagesGoBeforeTheStateTheyReferTo();

private:
    // Requires init to have run, since m_dir must exist; every file the form reads or writes then
    // lands in the case's own directory.
    std::unique_ptr<TTalvoMainForm> makeForm()
    {
        return std::make_unique<TTalvoMainForm>(AppFiles::inDirectory(m_dir->path()));
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void MainFormTest::init()
{
    // A new directory per case, so no file left by one case reaches the next; replacing the
    // pointer drops the previous QTemporaryDir and its directory.
    m_dir = std::make_unique<QTemporaryDir>();
    // Cases assert exact message counts and read or set the global ProgID, so both are reset
    // before each one.
    g_messages.clear();
    cad::TargetProgID = cad::kDefaultProgID;
}

void MainFormTest::cleanup()
{
    // Runs after every case, so the small limit set by failedWritesAreReportedAndWindowCloses
    // cannot make later cases' closes fail.
    setTextFileWriteLimit(-1);
}

void MainFormTest::frame()
{
    auto form = makeForm();
    QCOMPARE(form->metaObject()->className(), "TTalvoMainForm");
    QCOMPARE(form->windowTitle(), QStringLiteral("TalvoEdit"));
    // This is the client size without the frame; firstStartWithoutFiles adds the frame margins to
    // the same 324 by 320 when checking the centring.
    QCOMPARE(form->size(), QSize(324, 320));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->font().pixelSize(), 12);

    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->currentIndex(), 0);
    const QStringList names = {"TabSheet1", "TabSheet2", "TEST"};
    // The second caption begins with a space, and the comparison is exact.
    const QStringList captions = {"TEXT, 属性編集", " 属性編集", "TEXT 検索・編集"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names[i]);
        QCOMPARE(pages->tabText(i), captions[i]);
    }

    auto *bar = form->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    QVERIFY(bar);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("StatusPanel0"))->width(), 150);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->width(), 100);
    QCOMPARE(statusPanel(bar, 0), QString());

    auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
    // The timer is running right after construction, before the window is shown.
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 200);
    QVERIFY(form->findChild<QMenu *>(QStringLiteral("PopupMenu1")));
    QVERIFY(form->findChild<QMenu *>(QStringLiteral("PopupMenu2")));
    QCOMPARE(form->N25->text(), QStringLiteral("バージョン情報"));
}

void MainFormTest::pageControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // enabled defaults to true, so only disabled controls name it. The rows run through the three
    // pages in their order.
    auto row = [](const char *name, const char *caption, bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << enabled;
    };
    row("SpeedButton1", "TEXT");
    row("SpeedButton2", "更新(Ctrl+Enter)", false);
    row("SpeedButton6", "整列", false);
    row("Label3", "dX :");
    row("Edit1", "");
    row("SpeedButton8", "ATTR");
    row("ComboBox1", "");
    row("SpeedButton9", "...");
    row("Label4", "dY :");
    row("Edit2", "");
    row("Label1", "");
    row("Label2", "");
    row("SpeedButton7", "CAD");
    row("CheckBox1", "座標順取得");
    row("SpeedButton3", "すべて選択");
    row("SpeedButton5", "中止", false);
    row("SpeedButton4", "Undo", false);

    row("ComboBox2", "");
    row("SpeedButton10", "取得");
    row("SpeedButton12", "中止", false);
    row("SpeedButton11", "更新", false);
    row("SpeedButton13", "UNDO");
    row("Label5", "");
    row("CheckBox2", "Enter=[ ↓ ]");
    row("CheckBox7", "Enter = 更新");
    row("CheckBox6", "PAN (Zoom Center)");
    row("StringGrid1", "");
    row("ProgressBar1", "");

    row("Label7", "検索 (部分一致)");
    row("Edit3", "");
    row("Label8", "Enter=検索");
    row("Label6", "");
    row("SpeedButton14", "検索");
    row("SpeedButton15", "更新", false);
    row("CheckBox3", "先頭一致");
    row("CheckBox4", "a->A");
    row("CheckBox8", "Enter=[↓]");
    row("CheckBox5", "Enter=更新");
    row("StringGrid2", "");
}

void MainFormTest::pageControls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    auto form = makeForm();
    auto *w = form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->isEnabled(), enabled);
    // Buttons and labels must show the caption exactly, and line edits must start empty. Other
    // widgets, such as combo boxes, grids and the progress bar, are checked only for existence and
    // enabled state.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), caption);
    else if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), caption);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        QCOMPARE(e->text(), QString());
}

// Where the controls stand to each other; that captions fit and nothing
// overlaps or leaves its page is the caption check's (captions_test).
void MainFormTest::pagePlacement()
{
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // geometry() is relative to each control's parent widget.
    auto at = [&](const char *name) { return form->findChild<QWidget *>(QString::fromLatin1(name))->geometry(); };
    // Each page's rows, top to bottom; each row reads left to right, its
    // controls on one line (each one's middle within the other's height).
    using Row = std::vector<const char *>;
    const std::vector<std::vector<Row>> pages = {
        {{"SpeedButton1", "SpeedButton2", "SpeedButton6", "Label3", "Edit1"},
         {"SpeedButton8", "ComboBox1", "SpeedButton9", "Label4", "Edit2"},
         {"Label1", "Label2"},
         {"SpeedButton7", "CheckBox1", "SpeedButton3", "SpeedButton5", "SpeedButton4"}},
        {{"ComboBox2"},
         {"SpeedButton10", "SpeedButton12", "SpeedButton11", "SpeedButton13"},
         {"CheckBox2", "CheckBox7", "CheckBox6"},
         {"StringGrid1"},
         {"ProgressBar1"}},
        {{"Label7"},
         {"Edit3", "SpeedButton14", "SpeedButton15"},
         {"CheckBox3", "CheckBox4"},
         {"CheckBox8", "CheckBox5"},
         {"StringGrid2"}},
    };
    // True when each rectangle's vertical centre lies within the other's top and bottom. For
    // example, a button at y 10, 20 high (centre 19), and a label at y 13, 14 high (centre 19),
    // pass; a label at y 31 fails.
    auto oneLine = [](QRect a, QRect b) {
        return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y()
               && a.center().y() <= b.bottom();
    };
    for (const std::vector<Row> &rows : pages) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Only each row's first control is compared with the previous row's first, so rows
            // must descend strictly at their first control.
            const QRect first = at(rows[r][0]);
            if (r > 0)
                QVERIFY2(first.top() > at(rows[r - 1][0]).top(), rows[r][0]);
            for (std::size_t i = 1; i < rows[r].size(); ++i) {
                // Controls in a row must move strictly rightward, and each must sit on one line
                // with the row's first control.
                QVERIFY2(at(rows[r][i]).left() > at(rows[r][i - 1]).left(), rows[r][i]);
                QVERIFY2(oneLine(first, at(rows[r][i])), rows[r][i]);
            }
        }
    }
    // The search field's two labels stand above each other beside it.
    QCOMPARE(at("Label8").left(), at("Label6").left());
    QVERIFY(at("Label8").top() < at("Label6").top());
    QVERIFY(at("Label8").left() > at("Edit3").right());
    // The grids fill their pages' width; the progress bar lies right under
    // the attribute grid at the page's foot.
    for (QWidget *page : {form->TabSheet2, form->TEST}) {
        form->PageControl1->setCurrentWidget(page);  // a hidden page has no size yet
        const QRect g = at(page == form->TEST ? "StringGrid2" : "StringGrid1");
        QCOMPARE(g.left(), 0);
        QCOMPARE(g.width(), page->width());
        const QRect below = page == form->TEST ? g : at("ProgressBar1");
        // bottom() is top + height - 1, so a control that reaches the page's foot has bottom equal
        // to height - 1.
        QCOMPARE(below.bottom(), page->height() - 1);
        if (page == form->TabSheet2) {
            // The progress bar starts on the pixel right after the grid's last row, with no gap.
            QCOMPARE(below.top(), g.bottom() + 1);
            QCOMPARE(below.width(), g.width());
        }
    }
}

void MainFormTest::editorFontHasJapaneseGlyphs()
{
    auto form = makeForm();
    // The editor is the plain-text edit inside the first page.
    QWidget *editor = form->findChild<QWidget *>(QStringLiteral("TabSheet1"))->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    const QFontInfo info(editor->font());
    // QFontInfo yields the family actually resolved. Its raw font is then asked directly, because
    // QRawFont has no fallback to other fonts.
    const QRawFont raw = QRawFont::fromFont(QFont(info.family()));
    for (char32_t c : {U'あ', U'漢', U'ア', U'１'})
        QVERIFY2(raw.supportsCharacter(c), qPrintable(info.family()));
    // Fixed pitch in the Japanese sense: every half-width character one
    // cell, every full-width one two.
    const QFontMetricsF m(editor->font());
    // 'i' and 'W' differ widely in any proportional font, so an equal advance shows a fixed pitch.
    const qreal cell = m.horizontalAdvance(QLatin1Char('i'));
    QCOMPARE(m.horizontalAdvance(QLatin1Char('W')), cell);
    QCOMPARE(m.horizontalAdvance(QStringLiteral("漢")), 2 * cell);
    QCOMPARE(m.horizontalAdvance(QStringLiteral("あ")), 2 * cell);
    // The window font reaches Japanese captions too (by fallback at least).
    QVERIFY(QFontMetrics(form->font()).inFontUcs4(U'属'));
}

void MainFormTest::firstStartWithoutFiles()
{
    auto form = makeForm();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The outer size is centred, frame included.
    QVERIFY(form->windowHandle());
    const QMargins frame = form->windowHandle()->frameMargins();
    const QSize outer(324 + frame.left() + frame.right(), 320 + frame.top() + frame.bottom());
    // Integer halves of the leftover space. For example, a 1920-wide screen and a 340-wide outer
    // window give x = (1920 - 340) / 2 = 790.
    QCOMPARE(form->pos(), QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
    QCOMPARE(form->PageControl1->currentIndex(), 0);
    // The expected defaults follow this exact order of checkboxes across the three pages, not
    // their numbering.
    QCOMPARE((QList<bool>{form->textTab()->CheckBox1->isChecked(), form->attrPage()->CheckBox2->isChecked(),
                          form->searchPage()->CheckBox3->isChecked(), form->searchPage()->CheckBox4->isChecked(),
                          form->searchPage()->CheckBox5->isChecked(), form->attrPage()->CheckBox6->isChecked(),
                          form->attrPage()->CheckBox7->isChecked(), form->searchPage()->CheckBox8->isChecked()}),
             (QList<bool>{true, true, false, true, true, false, true, true}));
    QCOMPARE(form->textTab()->ComboBox1->currentText(), QStringLiteral("JCMNT1:コメント１"));
    QCOMPARE(form->attrPage()->ComboBox2->count(), 5);
    QCOMPARE(form->attrPage()->ComboBox2->currentText(), QStringLiteral("I/Oコメント,PIN1,IOADRS,JCMNT1,JCMNT2"));
    QCOMPARE(form->attrPage()->ComboBox2->itemText(4), QStringLiteral("線番,SENBAN"));
    // The search field upper-cases by default, matching UpperCase being absent from the ini file.
    QVERIFY(form->searchPage()->edit3UpperCase());

    // Closing is what writes the ini file and the tag list; the window accepts the close.
    QVERIFY(form->close());
    // Keys are compared in order with the section headers included, so the order in which settings
    // are written is part of the check.
    const QStringList ini = decodeText(readAll(path("TalvoEditZ.ini"))).lines;
    QStringList keys;
    for (const QString &line : ini)
        keys.append(line.section(QLatin1Char('='), 0, 0));
    QCOMPARE(keys, (QStringList{"[TalvoEdit]", "Left", "Top", "Sort", "AttTag", "AttTagIndex2", "Cursor",
                                "AttTagIndex1", "Sentou", "UpperCase", "Enter", "ZoomCenter", "AttEnter",
                                "AttEnterDown", "[Target]", "ProgID"}));
    QVERIFY(ini.contains(QStringLiteral("ZoomCenter=0")));
    QVERIFY(ini.contains(QStringLiteral("AttTag=JCMNT1:コメント１")));
    QCOMPARE(decodeText(readAll(path(kTagListFileName))).lines, builtInTagList());
    QVERIFY(!QFile::exists(path(kTagSetFileName)));  // never written
    // A clean first start reports nothing.
    QVERIFY(g_messages.isEmpty());
}

void MainFormTest::storedSettingsApplyAndIndexRules()
{
    // Left lies far off any screen. AttTagIndex1 points beyond the three tags, and AttTagIndex2 is
    // negative; both index rules are checked below.
    writeAll(path("TalvoEditZ.ini"), "[TalvoEdit]\r\nLeft=-5000\r\nTop=77\r\nAttTagIndex1=7\r\nAttTagIndex2=-1\r\n"
                                     "Sort=0\r\nZoomCenter=1\r\nUpperCase=0\r\n[Target]\r\nProgID=My.CAD\r\n");
    // A CP932 tag list with a typed-in order; the combo shows it sorted.
    const QByteArray tags("Z:\x83\x5E\r\nA:\x8B\x40\r\nM:m\r\n");
    writeAll(path(kTagListFileName), tags);
    writeAll(path(kTagSetFileName), "b,X\nA,Y\n");
    {
        auto form = makeForm();
        QCOMPARE(form->pos(), QPoint(-5000, 77));  // off every screen, unchanged
        QCOMPARE(toQ(cad::TargetProgID), QStringLiteral("My.CAD"));
        QVERIFY(!form->textTab()->CheckBox1->isChecked());
        QVERIFY(form->attrPage()->CheckBox6->isChecked());
        QVERIFY(!form->searchPage()->edit3UpperCase());
        QCOMPARE(form->textTab()->ComboBox1->count(), 3);
        QCOMPARE(form->textTab()->ComboBox1->currentIndex(), 0);  // 7 is beyond the list
        QCOMPARE(form->textTab()->ComboBox1->currentText(), QStringLiteral("A:機"));
        QCOMPARE(form->attrPage()->ComboBox2->currentIndex(), -1);  // negative: nothing
        QCOMPARE(form->attrPage()->ComboBox2->currentText(), QString());
        // Text typed but not in the list is what close saves as AttTag.
        form->textTab()->ComboBox1->setEditText(QStringLiteral("typed"));
        QVERIFY(form->close());
    }
    const QStringList ini = decodeText(readAll(path("TalvoEditZ.ini"))).lines;
    QVERIFY(ini.contains(QStringLiteral("AttTag=typed")));
    // A negative index is saved back unchanged, not replaced by a valid one.
    QVERIFY(ini.contains(QStringLiteral("AttTagIndex2=-1")));
    QVERIFY(ini.contains(QStringLiteral("ProgID=My.CAD")));
    // Written back sorted, still CP932 with CR LF.
    QCOMPARE(readAll(path(kTagListFileName)), QByteArray("A:\x8B\x40\r\nM:m\r\nZ:\x83\x5E\r\n"));
    // The tag-set file stays byte for byte as it was, LF endings and mixed case included.
    QCOMPARE(readAll(path(kTagSetFileName)), QByteArray("b,X\nA,Y\n"));
}

void MainFormTest::captionFromTargetCadList()
{
    // Each line is a name, a tab and a ProgID.
    writeAll(path("TargetCAD_APIVersion.txt"), "A\tProgA.Application\r\nB\tProgB.Application.22\r\n");
    writeAll(path("TalvoEditZ.ini"), "[Target]\r\nProgID=ProgB.Application\r\n");
    {
        auto form = makeForm();  // a leading part of B's ProgID matches B
        QCOMPARE(form->windowTitle(), QStringLiteral("TalvoEditZ [ B ]"));
    }
    writeAll(path("TalvoEditZ.ini"), "[Target]\r\nProgID=Other\r\n");
    auto form = makeForm();
    // When no entry matches, the caption stays the plain title.
    QCOMPARE(form->windowTitle(), QStringLiteral("TalvoEdit"));
}

void MainFormTest::failedWritesAreReportedAndWindowCloses()
{
    writeAll(path("TalvoEditZ.ini"), "[TalvoEdit]\r\nLeft=1\r\n");
    writeAll(path(kTagListFileName), "OLD:1\r\n");
    auto form = makeForm();
    // Set after construction, so the form reads its files normally; only the writes done on close
    // hit the limit.
    setTextFileWriteLimit(4);
    QVERIFY(form->close());
    QCOMPARE(g_messages.size(), 2);  // each failed write reported once
    // Each captured message starts with its caption and a bar.
    QVERIFY(g_messages[0].startsWith(QStringLiteral("TalvoEditZ|")));
    // Both files keep their old contents exactly, so a failed write does not truncate them.
    QCOMPARE(readAll(path("TalvoEditZ.ini")), QByteArray("[TalvoEdit]\r\nLeft=1\r\n"));
    QCOMPARE(readAll(path(kTagListFileName)), QByteArray("OLD:1\r\n"));
}

void MainFormTest::tabChangeClearsStatusPanels()
{
    auto form = makeForm();
    form->show();
    setStatusPanel(form->StatusBar1, 0, QStringLiteral("Row = 1"));
    setStatusPanel(form->StatusBar1, 1, QStringLiteral("selRows = 0"));
    // Changing to the search page clears both panels.
    form->PageControl1->setCurrentIndex(2);
    QCOMPARE(statusPanel(form->StatusBar1, 0), QString());
    QCOMPARE(statusPanel(form->StatusBar1, 1), QString());
}

void MainFormTest::resizeKeepsSearchColumnAsWideAsGrid()
{
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->PageControl1->setCurrentIndex(2);
    // One growing size and one shrinking size.
    for (const QSize size : {QSize(500, 420), QSize(330, 330)}) {
        form->resize(size);
        // QTRY_COMPARE retries, because after a resize the layout reaches the grid through events.
        QTRY_COMPARE(form->searchPage()->StringGrid2->width(), form->TEST->width());
        // Column 0 spans the grid's whole width.
        QCOMPARE(form->searchPage()->StringGrid2->columnWidth(0), form->searchPage()->StringGrid2->width());
        QCOMPARE(form->searchPage()->StringGrid2->geometry().bottom(), form->TEST->height() - 1);
    }
    // Hidden while the window resized: right once the page shows again.
    form->PageControl1->setCurrentIndex(0);
    form->resize(400, 380);
    form->PageControl1->setCurrentIndex(2);
    QTRY_COMPARE(form->searchPage()->StringGrid2->columnWidth(0), form->searchPage()->StringGrid2->width());
    QCOMPARE(form->searchPage()->StringGrid2->width(), form->TEST->width());
}

void MainFormTest::versionMessage()
{
    auto form = makeForm();
    form->N25->trigger();
    QCOMPARE(g_messages.size(), 1);
    QVERIFY(g_messages[0].startsWith(QStringLiteral("情報|TalvoEditZ")));
    // Exactly one line break in the captured text, so the body holds two lines.
    QCOMPARE(g_messages[0].count(QLatin1Char('\n')), 1);

    // The box sits in the middle of the screen, wherever the window is.
    form->move(0, 0);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // With the sink cleared, a real modal box opens. The timer below runs inside its loop, records
    // its centre and closes it, which lets trigger() return; the old sink is then put back.
    const MessageSink sink = setMessageSink(nullptr);
    QPoint centre;
    QTimer::singleShot(0, form.get(), [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            centre = box->geometry().center();
            box->close();
        }
    });
    form->N25->trigger();
    setMessageSink(sink);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A Manhattan tolerance of 2 pixels allows for rounding when the box is centred.
    QVERIFY2((centre - screen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void MainFormTest::messageFilterLivesWithTheWindow()
{
    // No filter exists before a form; constructing the form installs one, and destroying it
    // removes it.
    QVERIFY(!cad::currentMessageFilter());
    auto form = makeForm();
    QVERIFY(cad::currentMessageFilter());
    form.reset();
    QVERIFY(!cad::currentMessageFilter());
}

QTEST_MAIN(MainFormTest)
// The grid's replace, addition and serial tools use the dialogs the main
// window was given; the replace dialog opens with the cell's text.
void MainFormTest::gridToolsOpenTheMainWindowsDialogs()
{
    auto form = makeForm();
    TTalvoTikanForm tikan;
    TTalvoKasanForm kasan;
    TTalvoRenbanForm renban;
    TTalvoAttForm att;
    // Only the first three dialogs reach the attribute grid's tools, as the check below expects.
    form->setDialogs({&tikan, &kasan, &renban, &att});
    const GridToolDialogs &grid = form->attrPage()->dialogs;
    QVERIFY(grid.replace && grid.addition && grid.serial);

    // The replace dialog's modal loop runs this. It checks the prefilled cell text, types the
    // replacement and confirms, so replace returns the pair.
    QTimer::singleShot(0, &tikan, [&] {
        QCOMPARE(tikan.Edit1->text(), QStringLiteral("P-1"));
        tikan.Edit2->setText(QStringLiteral("Q"));
        tikan.Button1->click();
    });
    const auto request = grid.replace(u"P-1");
    QVERIFY(request);
    // first is the text found and second its replacement.
    QCOMPARE(request->first, std::u16string(u"P-1"));
    QCOMPARE(request->second, std::u16string(u"Q"));

    QTimer::singleShot(0, &kasan, [&] { kasan.reject(); });
    // Rejecting the addition dialog gives an empty result.
    QVERIFY(!grid.addition());
}

// A grid repainted while the window is destroyed reads the window's state
// (on Windows, destroying native windows can repaint): every page, menu
// and dialog must go while the window is still a TTalvoMainForm, its
// state alive, not later in ~QWidget.
void MainFormTest::pagesGoBeforeTheStateTheyReferTo()
{
    auto form = makeForm();
    QObject *window = form.get();  // the base every destructor stage shares
    int late = 0, seen = 0;
    for (QObject *child : form->children()) {
        ++seen;
        // Once TTalvoMainForm's destructor has finished, dynamic_cast no longer sees that type, so
        // a child destroyed later, in ~QWidget, counts as late.
        connect(child, &QObject::destroyed, [window, &late] {
            if (!dynamic_cast<TTalvoMainForm *>(window))
                ++late;
        });
    }
    // Guards against the check passing only because there were no children to watch.
    QVERIFY(seen > 0);
    form.reset();
    QCOMPARE(late, 0);
}

#include "mainform_test.moc"
