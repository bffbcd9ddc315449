/*
 * Drives SearchPage the way a user does: typing into Edit3, clicking its check boxes and buttons,
 * and pressing keys on the GridView and its in-place editor. Before each test, init builds a fresh
 * SearchHost, a PageState and a three-tab QTabWidget that shows the page as its current third tab
 * over a status bar with panels. The tests read results back through the grid model's data and
 * roles, the labels, the status panels, the host drawing and its call counts. Messages the page
 * shows land in g_messages through the sink installed once in initTestCase, and cleanup clears
 * each test's objects away before the next one starts.
 */
#include "searchfixture.h"
#include "support/messagecapture.h"

#include "cells/gui/gridmodel.h"
#include "cells/gui/gridview.h"
#include "search/gui/searchpage.h"

#include "search/searchdocument.h"
#include "state/busystate.h"
#include "ui/fonts.h"
#include "ui/messages.h"
#include "ui/qstr.h"
#include "ui/statuspanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The page's document with the program's busy state, as the main window
// holds them.
struct PageState : SearchDocument {
    // The page is given this busy state apart from the document, the same way init passes
    // state->busy.
    BusyState busy;
};

class SearchPageTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SearchHost> sh;
    std::unique_ptr<PageState> state;
    std::unique_ptr<QTabWidget> tabs;
    // bar is parented to tabs, and page becomes a child of tabs through addTab, so both are freed
    // with tabs and are held here only as plain pointers.
    QStatusBar *bar = nullptr;
    SearchPage *page = nullptr;

    GridView *grid() const { return page->StringGrid2; }
    QAbstractItemModel *model() const { return grid()->model(); }
    int rows() const { return model()->rowCount(); }
    QString cell(int row) const { return model()->index(row, 0).data().toString(); }
    // ReferenceRole gives the row's record number counted from 1, or 0 for the empty row of a
    // search without results.
    int recordNumber(int row) const { return model()->index(row, 0).data(GridModel::ReferenceRole).toInt(); }
    int rowOf(const QString &text) const
    {
        for (int r = 0; r < rows(); ++r)
            if (cell(r) == text)
                return r;
        return -1;
    }
    // This goes through setData and not through the editor. It still marks the row as changed and
    // enables SpeedButton15.
    void setCell(int row, const QString &text) { model()->setData(model()->index(row, 0), text); }
    // Return in Edit3 is what starts a search. An empty field takes every text.
    void searchFor(const QString &field)
    {
        page->Edit3->setText(field);
        QTest::keyClick(page->Edit3, Qt::Key_Return);
    }
    void select(int row) { grid()->setCurrentIndex(model()->index(row, 0)); }
    // Types into the current cell the way a user does: the first key opens
    // the in-place editor.
    void typeInto(int row, const QString &text)
    {
        select(row);
        // F2 opens the in-place editor, and openEditor returns it, or null while no editor is
        // open.
        QTest::keyClick(grid(), Qt::Key_F2);
        QWidget *editor = grid()->openEditor();
        QVERIFY(editor);
        auto *line = qobject_cast<QLineEdit *>(editor);
        QVERIFY(line);
        // Selecting all first makes the typed text replace the cell instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Return goes to the open editor when there is one, otherwise to the grid. Both cases are
    // used, since Enter acts differently with the editor open and closed.
    void pressEnter()
    {
        QWidget *editor = grid()->openEditor();
        QTest::keyClick(editor ? editor : grid(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        // The sink sends every message the page shows into g_messages, which init clears before
        // each test.
        setMessageSink(collect);
    }

    void init()
    {
        g_messages.clear();
        sh = std::make_unique<SearchHost>();
        state = std::make_unique<PageState>();
        tabs = std::make_unique<QTabWidget>();
        // Two placeholder tabs come first so the page sits at index 2.
        // headMatchToggleSearchesOnlyWithAPattern switches to tab 0 to put another page in front.
        tabs->addTab(new QWidget, QStringLiteral("1"));
        tabs->addTab(new QWidget, QStringLiteral("2"));
        bar = new QStatusBar(tabs.get());
        addStatusPanels(bar);
        page = new SearchPage(*state, state->busy, bar);
        tabs->addTab(page, QStringLiteral("TEXT 検索・編集"));
        tabs->setCurrentIndex(2);
        tabs->resize(320, 300);
        tabs->show();
        // Makes Edit3's upper-case mode match CheckBox4's starting state, so typed letters turn
        // upper case from the start.
        page->setEdit3UpperCase(page->CheckBox4->isChecked());
    }

    void cleanup()
    {
        // tabs goes first, so the page and any open editor are destroyed while the host they talk
        // to still exists. After closingWithAnOpenEditorIsSafe it is already empty.
        tabs.reset();
        sh.reset();
    }

    // While CheckBox4 is checked, "ab" becomes "AB". Turning the box off searches for the text
    // already in the field, and from then on a typed "c" stays lower case.
    void typedLettersTurnUpperCaseWhileTheBoxIsChecked()
    {
        QTest::keyClicks(page->Edit3, QStringLiteral("ab"));
        QCOMPARE(page->Edit3->text(), QStringLiteral("AB"));
        page->CheckBox4->click();  // off; with text in the field it searches
        QCOMPARE(page->Label7->text(), QStringLiteral("[*AB*] (部分一致)"));
        QTest::keyClicks(page->Edit3, QStringLiteral("c"));
        QCOMPARE(page->Edit3->text(), QStringLiteral("ABc"));
    }

    // The order "A", "AB", "a", "b" puts every capital before every lower-case letter. After the
    // search, row 0 is current and its handle and "1 / 4" are shown without a click.
    void enterSearchesAndListsSortedRowsWithRecordNumbers()
    {
        sh->text(u"b", 1, 2);
        sh->text(u"A");
        sh->text(u"a");
        sh->text(u"AB");
        searchFor(QString());
        QCOMPARE(page->Label7->text(), QStringLiteral("[*] (部分一致)"));
        QCOMPARE(rows(), 4);
        QStringList texts;
        for (int r = 0; r < rows(); ++r) {
            texts << cell(r);
            QCOMPARE(recordNumber(r), r + 1);
        }
        QCOMPARE(texts, (QStringList{"A", "AB", "a", "b"}));
        QCOMPARE(grid()->currentIndex().row(), 0);
        QCOMPARE(statusPanel(bar, 0), toQ(state->searchList[0].sHnd));
        QCOMPARE(page->Label6->text(), QStringLiteral("1 / 4"));
        QCOMPARE(page->SpeedButton14->text(), QStringLiteral("検索"));
        QVERIFY(page->Edit3->isEnabled());

        sh->host.resetCallCounts();
        select(3);
        QCOMPARE(statusPanel(bar, 0), toQ(state->searchList[3].sHnd));
        // Row 3 holds "b", inserted at 1, 2. Panel 1 shows its point with three decimals, and
        // selecting the row centres the CAD view on it.
        QCOMPARE(statusPanel(bar, 1), QStringLiteral("1.000, 2.000"));
        QCOMPARE(page->Label6->text(), QStringLiteral("4 / 4"));
        QVERIFY(sh->host.callCount(u"ZoomCenter") > 0);  // the view was centred on it
    }

    // With no match the grid keeps one empty row that has no record, and both the label and the
    // status panel are cleared. A click on that row asks the CAD for no zoom.
    void noResultLeavesOneEmptyRowThatClearsTheStatus()
    {
        sh->text(u"abc");
        searchFor(QStringLiteral("ZZZ"));
        QCOMPARE(rows(), 1);
        QCOMPARE(recordNumber(0), 0);
        QCOMPARE(cell(0), QString());
        QCOMPARE(page->Label6->text(), QString());
        QCOMPARE(statusPanel(bar, 0), QString());
        sh->host.resetCallCounts();
        page->StringGrid2Click();
        QCOMPARE(sh->host.callCount(u"ZoomCenter"), 0);
    }

    // With the field empty, toggling CheckBox3 does not search and the grid keeps its empty row.
    // With text in the field, each toggle searches at once: partial match finds both texts, head
    // match only "AB1".
    void headMatchToggleSearchesOnlyWithAPattern()
    {
        sh->text(u"AB1");
        sh->text(u"XAB");
        page->CheckBox3->click();  // empty field: no search
        QCOMPARE(page->Label7->text(), QStringLiteral("検索 (部分一致)"));
        QCOMPARE(recordNumber(0), 0);

        page->Edit3->setText(QStringLiteral("AB"));
        page->CheckBox3->click();  // off again, searches at once
        QCOMPARE(page->Label7->text(), QStringLiteral("[*AB*] (部分一致)"));
        QCOMPARE(rows(), 2);
        page->CheckBox3->click();
        QCOMPARE(page->Label7->text(), QStringLiteral("[AB*] (部分一致)"));
        QCOMPARE(rows(), 1);
        QCOMPARE(cell(0), QStringLiteral("AB1"));

        // Another page in front: no search.
        tabs->setCurrentIndex(0);
        page->CheckBox3->click();
        QCOMPARE(page->Label7->text(), QStringLiteral("[AB*] (部分一致)"));
    }

    void abortDuringTheFetchEmptiesListAndGrid()
    {
        // The second search runs over many texts so that it lets messages run while fetching. The
        // zero-delay timer fires there, while the button reads as the abort button and Edit3 is
        // disabled.
        for (int i = 0; i < 300; ++i)
            sh->text(u"T");
        searchFor(QString());
        QCOMPARE(rows(), 300);
        // The button is pressed again while the fetch lets messages run.
        QTimer::singleShot(0, page, [this] {
            QCOMPARE(page->SpeedButton14->text(), QStringLiteral("中止"));
            QVERIFY(!page->Edit3->isEnabled());
            page->SpeedButton14->click();
        });
        searchFor(QString());
        // After the abort both the list and the grid are empty, the controls come back, and no
        // selection set is left in the drawing.
        QVERIFY(state->searchList.empty());
        QCOMPARE(rows(), 1);
        QCOMPARE(recordNumber(0), 0);
        QCOMPARE(page->Label7->text(), QStringLiteral("検索 (部分一致)"));
        QCOMPARE(page->SpeedButton14->text(), QStringLiteral("検索"));
        QVERIFY(page->Edit3->isEnabled());
        QVERIFY(sh->d.selectionSets().sets().empty());
    }

    void cadErrorMidSearchEmptiesBothAndRestoresTheControls()
    {
        for (int i = 0; i < 30; ++i)
            sh->text(u"T");
        searchFor(QString());
        QCOMPARE(rows(), 30);
        int pumps = 0;
        QTimer timer;
        // The timer fires once per message pump. On the third pump TextString starts failing, so
        // the failure lands in the middle of the fetch.
        connect(&timer, &QTimer::timeout, page, [&] {
            if (++pumps == 3)
                sh->host.faults().failMember(u"TextString");
        });
        timer.start(0);
        searchFor(QString());
        timer.stop();
        // Faults are cleared before the checks so the calls that follow work. The page showed the
        // injected fault's text exactly once and then ended as an abort does.
        sh->host.faults().clear();
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages.first(), toQ(cadhost::kInjectedFault));
        QVERIFY(state->searchList.empty());
        QCOMPARE(rows(), 1);
        QCOMPARE(recordNumber(0), 0);
        QCOMPARE(page->SpeedButton14->text(), QStringLiteral("検索"));
        QVERIFY(page->Edit3->isEnabled());
        QVERIFY(sh->d.selectionSets().sets().empty());
    }

    // The second search with the host stopped leaves no list and an empty row, and it shows no
    // message at all.
    void noCadClearsTheListAsAnAbortDoes()
    {
        sh->text(u"T");
        searchFor(QString());
        QCOMPARE(rows(), 1);
        QCOMPARE(recordNumber(0), 1);
        sh->host.stop();
        searchFor(QString());
        QVERIFY(state->searchList.empty());
        QCOMPARE(recordNumber(0), 0);
        QVERIFY(g_messages.isEmpty());
    }

    // An edited cell turns red and enables SpeedButton15, and typing the fetched text back removes
    // the colour. A row on the locked layer L gets a silver background.
    void changedRowsAreRedLockedSilverEmptiedRestored()
    {
        sh->d.addLayer(u"L", 7, true);
        sh->text(u"ABC");
        sh->text(u"K", 0, 0, u"L");
        searchFor(QString());
        const int r = rowOf("ABC");
        QVERIFY(!page->SpeedButton15->isEnabled());
        setCell(r, QStringLiteral("ABD"));
        QCOMPARE(model()->index(r, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(page->SpeedButton15->isEnabled());
        setCell(r, QStringLiteral("ABC"));
        QVERIFY(!model()->index(r, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model()->index(rowOf("K"), 0).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

        // Delete on both rows: they show their fetched texts again.
        grid()->selectAll();
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(cell(0), QStringLiteral("ABC"));
        QCOMPARE(cell(1), QStringLiteral("K"));
        // After the Delete, the grid's undo count stands at 2.
        QCOMPARE(state->grid.undoCount(), 2);
    }

    // Enter in an open editor of a changed row writes the text to the drawing and to the record,
    // clears the changed mark, closes the editor and moves down one row.
    void enterWritesAChangedRowAndMovesDown()
    {
        auto a = sh->text(u"ABC", 5, 6);
        sh->text(u"XYZ", 7, 8);
        searchFor(QString());
        typeInto(rowOf("ABC"), QStringLiteral("ABD"));
        pressEnter();
        QCOMPARE(sh->stringOf(a), u"ABD");
        QCOMPARE(state->searchList[0].text, u"ABD");
        QVERIFY(!model()->index(0, 0).data(GridModel::ChangedRole).toBool());
        QCOMPARE(grid()->currentIndex().row(), 1);  // "Enter=[↓]"
        QVERIFY(!grid()->openEditor());
        QCOMPARE(page->Label6->text(), QStringLiteral("2 / 2"));

        // Enter on the closed editor of an unchanged row: no write, the
        // editor opens (and records the cell).
        sh->host.resetCallCounts();
        // Enter on an unchanged row with no editor open only opens the editor and leaves the
        // current row where it is. A second Enter on the last row closes the editor and wraps
        // round to row 0.
        pressEnter();
        QCOMPARE(sh->host.callCount(u"HandleToObject"), 0);
        QVERIFY(grid()->openEditor());
        QCOMPARE(grid()->currentIndex().row(), 1);
        pressEnter();  // closes, moves down past the last row to row 0
        QCOMPARE(grid()->currentIndex().row(), 0);
    }

    // Enter on a row of a locked layer puts the fetched "KEEP" back in the cell and leaves the
    // drawing as it was.
    void enterOnALockedRowPutsTheFetchedTextBack()
    {
        sh->d.addLayer(u"L", 7, true);
        auto k = sh->text(u"KEEP", 0, 0, u"L");
        searchFor(QString());
        typeInto(0, QStringLiteral("NEW"));
        pressEnter();
        QCOMPARE(cell(0), QStringLiteral("KEEP"));
        QCOMPARE(sh->stringOf(k), u"KEEP");
    }

    // The first update writes A2 and B2 and counts L1 as locked. Afterwards only L1 and L2 remain
    // changed, both locked, so the second update has no targets and reports 2 locked.
    void updateReportsWrittenAndLockedRows()
    {
        sh->d.addLayer(u"L", 7, true);
        auto a = sh->text(u"A1");
        sh->text(u"B1");
        sh->text(u"L1", 0, 0, u"L");
        sh->text(u"L2", 0, 0, u"L");
        searchFor(QString());
        setCell(rowOf("A1"), QStringLiteral("A2"));
        setCell(rowOf("B1"), QStringLiteral("B2"));
        setCell(rowOf("L1"), QStringLiteral("L9"));
        page->SpeedButton15->click();
        QCOMPARE(g_messages.last(),
                 QStringLiteral("2 / 2 個の TEXT を更新しました．\nロック画層の TEXT 1 個は更新されません．"));
        QCOMPARE(sh->stringOf(a), u"A2");

        setCell(rowOf("L2"), QStringLiteral("L8"));
        page->SpeedButton15->click();
        QCOMPARE(g_messages.last(),
                 QStringLiteral("更新対象の TEXT はありません．\nロック画層の TEXT 2 個は更新されません．"));
    }

    // Each run of the test writes the same edit, through SpeedButton15 when byEnter is false and
    // through the in-place editor and Enter when it is true.
    void writesRefuseWhileAnotherDrawingIsActive_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("更新") << false;
        QTest::newRow("Enter=更新") << true;
    }

    // Searched in one drawing, another active whose texts have the same
    // handles: "更新" and Enter write nothing anywhere and the user is told
    // (no summary); the edit stays. The first drawing active again, the
    // same command writes.
    void writesRefuseWhileAnotherDrawingIsActive()
    {
        QFETCH(bool, byEnter);
        auto a = sh->text(u"ABC", 5, 6);
        searchFor(QString());
        // The search records which drawing it read, and every later write is checked against that
        // drawing.
        QCOMPARE(state->searchListDrawing.name, u"Drawing1.dwg");
        // The new drawing becomes the active one, and its first text gets the same handle as a, so
        // a handle alone cannot tell the two apart.
        cadhost::Drawing &other = sh->host.addDrawing();
        auto twin = other.addText({.text = u"OTHER"});
        QCOMPARE(other.entity(twin)->handle, sh->d.entity(a)->handle);

        auto write = [&] {
            if (byEnter) {
                typeInto(0, QStringLiteral("ABD"));
                pressEnter();
            } else {
                setCell(0, QStringLiteral("ABD"));
                page->SpeedButton15->click();
            }
        };
        g_messages.clear();
        // The refused write leaves both drawings and the record as they were, adds no history step
        // to the other drawing, and keeps the edit in the cell.
        write();
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages[0].startsWith(QStringLiteral("取得した図面とは別の図面がアクティブなため")));
        QCOMPARE(sh->stringOf(a), u"ABC");
        QCOMPARE(other.entity(twin)->text, u"OTHER");
        QVERIFY(other.history().steps().empty());
        QCOMPARE(cell(0), QStringLiteral("ABD"));
        QCOMPARE(state->searchList[0].text, u"ABC");

        sh->host.activate(0);
        g_messages.clear();
        // Row 0 is made current again so the second write edits the same row.
        grid()->setCurrentIndex(model()->index(0, 0));
        write();
        QCOMPARE(sh->stringOf(a), u"ABD");
        QCOMPARE(other.entity(twin)->text, u"OTHER");
        // Only the button path reports a summary. The Enter path writes without one.
        if (!byEnter)
            QCOMPARE(g_messages, QStringList{QStringLiteral("1 / 1 個の TEXT を更新しました．")});
    }

    void ctrlZUndoesAnEditAndAWholePaste()
    {
        for (auto s : {u"1", u"2", u"3", u"4", u"5", u"6"})
            sh->text(s);
        searchFor(QString());
        // Enter writes "X" into row 2, and Ctrl+Z then puts "3" back with row 2 still current.
        typeInto(2, QStringLiteral("X"));
        pressEnter();
        QCOMPARE(cell(2), QStringLiteral("X"));
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(2), QStringLiteral("3"));
        QCOMPARE(grid()->currentIndex().row(), 2);

        // The trailing line break does not reach past row 5: the five lines fill rows 1 to 5. The
        // paste counts as five undo steps, yet a single Ctrl+Z takes all five back.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\n"));
        select(1);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1), QStringLiteral("a"));
        QCOMPARE(cell(5), QStringLiteral("e"));
        QCOMPARE(state->grid.undoCount(), 5);
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        for (int r = 0; r < 6; ++r)
            QCOMPARE(cell(r), QString::number(r + 1));
        QCOMPARE(state->grid.undoCount(), 0);
    }

    void closingWithAnOpenEditorIsSafe()
    {
        sh->text(u"A");
        searchFor(QString());
        typeInto(0, QStringLiteral("B"));
        QVERIFY(grid()->openEditor());
        // Destroying the tabs frees the page along with its open editor. page is set to null so
        // nothing uses the freed pointer, and cleanup's reset of the already empty tabs does
        // nothing.
        tabs.reset();  // the page goes with its editor open
        page = nullptr;
    }

    // The open editor's uncommitted "ABD" is written together with the changed XYZ row. The update
    // reports 2 / 2 and closes the editor.
    void updateWritesWhatTheOpenEditorHolds()
    {
        const auto abc = sh->text(u"ABC"), xyz = sh->text(u"XYZ");
        searchFor(QString());
        setCell(rowOf("XYZ"), QStringLiteral("XYZ2"));
        QVERIFY(page->SpeedButton15->isEnabled());
        typeInto(rowOf("ABC"), QStringLiteral("ABD"));  // not committed yet
        page->SpeedButton15->click();
        QCOMPARE(sh->stringOf(abc), u"ABD");
        QCOMPARE(sh->stringOf(xyz), u"XYZ2");
        QCOMPARE(g_messages, QStringList{QStringLiteral("2 / 2 個の TEXT を更新しました．")});
        QVERIFY(!grid()->openEditor());
    }

    void rowsHoldingAControlCharacterAreNeverWritten()
    {
        const auto abc = sh->text(u"ABC"), xyz = sh->text(u"XYZ");
        searchFor(QString());
        setCell(0, QStringLiteral("AB2"));
        // As a paste of an Excel cell with a line break leaves it.
        QGuiApplication::clipboard()->setText(QStringLiteral("\"X\nY\"\r\n"));
        select(1);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1), QStringLiteral("X\nY"));
        // Any changed row holding a control character stops the whole update before the first CAD
        // call, so AB2 is not written either. The message names the row counted from 1.
        page->SpeedButton15->click();
        QCOMPARE(g_messages,
                 QStringList{QStringLiteral("2 行目に制御文字 (LF) が含まれているため、書き込みを中止しました．")});
        QCOMPARE(sh->stringOf(abc), u"ABC");  // nothing of the update
        QCOMPARE(sh->stringOf(xyz), u"XYZ");
        QCOMPARE(sh->host.callCount(u"StartUndoMark"), 0);

        // Enter with "Enter=更新" refuses it as well, and the row keeps the text.
        page->CheckBox5->setChecked(true);
        select(1);
        pressEnter();
        QCOMPARE(g_messages.size(), 2);
        QCOMPARE(sh->stringOf(xyz), u"XYZ");
        QCOMPARE(cell(1), QStringLiteral("X\nY"));
    }

    void ctrlVInAnOpenEditorPastesIntoItsText()
    {
        sh->text(u"ABC");
        searchFor(QString());
        select(0);
        QTest::keyClick(grid(), Qt::Key_F2);
        // While the editor is open, Ctrl+V goes into its line edit at the cursor and does not
        // paste into grid cells. The editor stays open afterwards.
        auto *line = qobject_cast<QLineEdit *>(grid()->openEditor());
        QVERIFY(line);
        line->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("-9"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("ABC-9"));
        QVERIFY(grid()->openEditor());

        // A one-line field: a two-line paste keeps its first line.
        QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("ABC-9X"));
    }
};

// QTEST_MAIN supplies main together with the QApplication that the widgets and clipboard need. The
// .moc include below builds the meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(SearchPageTest)
#include "searchpage_test.moc"
