/*
 * Qt Test suite that drives an AttrGridPage against an AttrHost fake CAD host and checks what
 * reaches the grid, the status bar, the message sink and the drawing. init builds a drawing with
 * three block definitions and four inserts and a fresh page over a PageState before every test,
 * and cleanup tears them down. Most tests start with fetchThree, which queues the four entity ids
 * for the scripted picker and clicks the fetch button. They then act through keys, clicks, mouse
 * moves and menu actions, and read results back through the grid-coordinate helpers. Messages land
 * in g_messages through the sink installed once in initTestCase.
 */
#include "attrhost.h"
#include "support/messagecapture.h"

#include "textedit/fetch.h"
#include "textedit/writeback.h"

#include "attrgrid/gui/attrgridpage.h"
#include "cells/gui/gridmodel.h"
#include "cells/gui/gridview.h"

#include "cadhost/errors.h"
#include "state/busystate.h"
#include "ui/fonts.h"
#include "ui/messages.h"
#include "ui/statuspanels.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The page's data with what the main window keeps beside it: the busy
// state, and the text tab's attribute mode, which the grid's fetch sets.
struct PageState : AttrGridData {
    // Passed to the page as its own reference; tests check it is no longer busy once a fetch ends.
    BusyState busy;
    // Set only by the fetchStarted connection made in init, so a true value proves the page
    // emitted that signal.
    bool ATTmode = false;
    // Reference to this object's own AttrGridData part, so tests can write state->attr.blkList or
    // state->attr.drawing the same way they would through the main window.
    AttrGridData &attr = *this;
};

class AttrGridPageTest : public QObject {
    Q_OBJECT
private:
    // Fake host and its drawing, recreated in init so no test sees another's edits, locks or extra
    // drawings.
    std::unique_ptr<AttrHost> h;
    std::unique_ptr<PageState> state;
    std::unique_ptr<QStatusBar> status;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<AttrGridPage> page;
    // Entity ids of the four inserts in insertion order (EQ P-1, EQN P-2, XY, EQ P-3); fetchThree
    // queues them all and tests index them to read attributes back.
    std::vector<cadhost::EntityId> ids;

    GridView *grid() const { return page->StringGrid1; }
    GridModel *model() const { return page->model(); }
    // Grid coordinates, not model ones: data starts at column 1 and row 1, so text(1, 1) is P-1
    // while headerData(0, Horizontal) is the first tag's header.
    QModelIndex at(int col, int row) const { return model()->indexOfCell(col, row); }
    QString text(int col, int row) const { return at(col, row).data().toString(); }
    // Cell reference held under Qt::UserRole; 0 where the reference has no attribute for that
    // column, as with P-2's RATING.
    int ref(int col, int row) const { return at(col, row).data(Qt::UserRole).toInt(); }

    // Three references of "EQ" and "EQN" from top to bottom, plus one of "XY" that
    // the set's pattern leaves out.
    void fetchThree(const QString &setLine = QStringLiteral("機器[EQ*],NAME,RATING"))
    {
        // Clearing first makes the set line the only and therefore current item, whatever a
        // previous test or the page loaded into the combo.
        page->ComboBox2->clear();
        page->ComboBox2->addItem(setLine);
        // The picker hands back exactly these ids on the next on-screen selection; without the
        // queue the fetch would have nothing to pick.
        h->host.scriptedPicker().queueIds(ids);
        page->SpeedButton10->click();
    }
    void select(int left, int top, int right, int bottom)
    {
        // The current index goes first because QAbstractItemView::setCurrentIndex may change the
        // selection itself; the ClearAndSelect after it then leaves exactly the requested
        // rectangle.
        grid()->setCurrentIndex(at(left, top));
        grid()->selectionModel()->select(QItemSelection(at(left, top), at(right, bottom)),
                                         QItemSelectionModel::ClearAndSelect);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Keys go to the open cell editor when there is one, so Return and Ctrl+V reach the
        // editor's own handling rather than the grid's.
        QWidget *target = grid()->cellDelegate()->openEditor();
        QTest::keyClick(target ? target : grid(), Qt::Key(k), m);
    }
    // Text of status panel i, which selectingACellShowsItsHandle reads for the handle (0) and the
    // value (1).
    QString panel(int i) const { return statusPanel(status.get(), i); }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        // Every message the page shows is appended to g_messages instead of opening a dialog, so
        // tests can count and read them.
        setMessageSink(collect);
    }

    void init()
    {
        // Cleared per test so each size check counts only this test's messages.
        g_messages.clear();
        h = std::make_unique<AttrHost>();
        // The second string of each pair becomes the column header, so NAME heads its column as 名称
        // and RATING as 仕様.
        h->block(u"EQ", {{u"NAME", u"名称"}, {u"RATING", u"仕様"}});
        h->block(u"EQN", {{u"NAME", u"名"}});
        h->block(u"XY", {{u"NAME", u""}});
        // P-2 is an EQN, which has no RATING, so its RATING cell is grey; the XY insert is picked
        // but dropped by the EQ* pattern.
        ids = {h->insert(u"EQ", 0, 30, {{u"NAME", u"P-1"}, {u"RATING", u"1kW"}}),
               h->insert(u"EQN", 0, 20, {{u"NAME", u"P-2"}}), h->insert(u"XY", 0, 15, {{u"NAME", u"xy"}}),
               h->insert(u"EQ", 0, 10, {{u"NAME", u"P-3"}, {u"RATING", u"3kW"}})};
        state = std::make_unique<PageState>();
        status = std::make_unique<QStatusBar>();
        addStatusPanels(status.get());
        menu = std::make_unique<QMenu>();
        // The menu and status bar outlive the page; the page adds its actions to the menu, which
        // tagSetFileCommands counts.
        page = std::make_unique<AttrGridPage>(*state, state->busy, status.get(), menu.get());
        QObject::connect(page.get(), &AttrGridPage::fetchStarted, [this] { state->ATTmode = true; });
        // A fixed size keeps visualRect centres inside the viewport for the mouse tests; showing
        // the page gives the viewport real geometry and lets focus and key events arrive.
        page->resize(316, 272);
        page->show();
    }

    void cleanup()
    {
        // The page is destroyed before the host, the reverse of the order init creates them in.
        page.reset();
        h.reset();
    }

    void modelKeepsItsContract()
    {
        // Attached before the fetch, so every signal the model sends during fetch, edit, header
        // write and ClearGrid is checked.
        QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fetchThree();
        QVERIFY(model()->setData(at(1, 2), QStringLiteral("edited")));
        state->grid.setCellText(2, 0, u"head");
        page->ClearGrid();
        // After ClearGrid the model still reports the three fetched rows.
        QCOMPARE(model()->rowCount(QModelIndex()), 3);
    }

    void fetchFillsTheGridByTheSetAndItsPattern()
    {
        // A nonzero counter before the fetch shows the fetch resets it to 0 at the end.
        state->grid.setUndoCount(3);
        fetchThree();
        // Four ids picked, three kept: the XY reference fails the EQ* pattern.
        QCOMPARE(page->Label5->text(), QStringLiteral("ATTR = 3 / 3"));
        // The model has no header row or column: two tags give two columns and three references
        // give three rows.
        QCOMPARE(model()->columnCount(QModelIndex()), 2);
        QCOMPARE(model()->rowCount(QModelIndex()), 3);
        QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("仕様"));
        // Vertical headers number rows from 1, so model row 2 reads "3".
        QCOMPARE(model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));
        QCOMPARE(text(2, 3), QStringLiteral("3kW"));
        QCOMPARE(ref(2, 2), 0);  // P-2 has no RATING
        QVERIFY(ref(1, 3) >= 1);
        // Only cells backed by an attribute can be edited; the grey P-2 RATING cell cannot.
        QVERIFY(!at(2, 2).flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(at(1, 2).flags().testFlag(Qt::ItemIsEditable));
        // After a fetch, write-back is enabled and the abort button, SpeedButton12, is disabled
        // again.
        QVERIFY(page->SpeedButton11->isEnabled());
        QVERIFY(!page->SpeedButton12->isEnabled());
        QVERIFY(state->ATTmode);
        QVERIFY(!state->busy.busy());
        QCOMPARE(state->grid.undoCount(), 0);
        QCOMPARE(page->ProgressBar1->value(), 0);
        // Widths fit the texts.
        QVERIFY(grid()->columnWidth(0) > 10);
    }

    // The zero-delay timer can only fire while the first click's fetch is still running and
    // processing events, so tried being true proves the lambda ran mid-fetch.
    void aFetchRefusesOtherCommandsUntilItEnds()
    {
        fetchThree();
        state->grid.setCellText(1, 1, u"kept?");
        // Baseline taken after the first fetchThree, so the later count isolates the clicks made
        // in this test.
        const int picks = h->host.scriptedPicker().selectOnScreenCount();
        bool tried = false;
        QTimer::singleShot(0, page.get(), [&] {
            tried = true;
            QVERIFY(page->fetching());
            h->host.scriptedPicker().queueIds(ids);
            page->SpeedButton10->click();  // a second fetch
            page->SpeedButton11->click();  // a write-back
            page->SpeedButton13->click();  // UNDO
            page->SpeedButton12->click();  // 中止 acts
        });
        h->host.scriptedPicker().queueIds(ids);
        page->SpeedButton10->click();
        QVERIFY(tried);
        // Only the outer fetch reached the picker; the nested second fetch never asked for a
        // selection.
        QCOMPARE(h->host.scriptedPicker().selectOnScreenCount(), picks + 1);
        // The write-back and UNDO clicked during the fetch opened no undo mark in the host.
        QCOMPARE(h->host.callCount(u"StartUndoMark"), 0);
        // Aborted in phase 1: two rows, nothing in them.
        QCOMPARE(model()->rowCount(QModelIndex()), 1);
        // The aborted fetch left cell (1, 1) empty rather than keeping the text typed before it.
        QCOMPARE(text(1, 1), QString());
        // An abort also leaves no block list behind for other parts of the page to use.
        QVERIFY(state->attr.blkList.empty());
        QVERIFY(!page->fetching());
        QVERIFY(grid()->isEnabled());
    }

    void enterWritesAtOnceWhileTheCadRuns()
    {
        fetchThree();
        // With CheckBox2 off, Enter writes and moves to the right, as the checks below show.
        page->CheckBox2->setChecked(false);
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 1));
        // The text is put straight into the grid data, so the Return alone must carry it to the
        // drawing.
        state->grid.setCellText(1, 1, u"P-1a");
        key(Qt::Key_Return);
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1a");
        // A written cell loses its changed flag; one that could not be written keeps it, as the
        // stopped-host case shows.
        QVERIFY(!at(1, 1).data(GridModel::ChangedRole).toBool());
        QCOMPARE(grid()->currentIndex(), at(2, 1));  // moved right onto an attribute
        QVERIFY(grid()->editing());                  // the grid opened its editor
        // The write counts as one step for the grid's undo counter.
        QCOMPARE(state->grid.undoCount(), 1);

        // Stopped CAD: the cell stays changed, nothing written.
        grid()->closeEditor();
        state->grid.setCellText(2, 1, u"2kW");
        // From here the host reports it is not running, so Return cannot write.
        h->host.stop();
        grid()->setCurrentIndex(at(2, 1));
        key(Qt::Key_Return);
        QCOMPARE(text(2, 1), QStringLiteral("2kW"));
        QVERIFY(at(2, 1).data(GridModel::ChangedRole).toBool());
        // From the last column: column 1 of the next row.
        QCOMPARE(grid()->currentIndex(), at(1, 2));
    }

    void writesRefuseWhileAnotherDrawingIsActive_data()
    {
        // Each row runs the test once, writing either by the 更新 button or by Enter.
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("更新") << false;
        QTest::newRow("Enter = 更新") << true;
    }

    // Fetched from one drawing, another one active whose attributes have
    // the same handles: "更新" and Enter write nothing anywhere, the user
    // is told, and the typing stays. The first drawing active again, the
    // same command writes.
    void writesRefuseWhileAnotherDrawingIsActive()
    {
        QFETCH(bool, byEnter);
        fetchThree();
        QCOMPARE(state->attr.drawing.name, u"Drawing1.dwg");
        // The second drawing becomes the active one, while the page keeps the first drawing's name
        // from the fetch.
        cadhost::Drawing &other = h->host.addDrawing();
        other.addBlock({.name = u"EQ", .attributes = {{.tag = u"NAME"}, {.tag = u"RATING"}}});
        other.addBlock({.name = u"EQN", .attributes = {{.tag = u"NAME"}}});
        other.addBlock({.name = u"XY", .attributes = {{.tag = u"NAME"}}});
        const auto twin = other.addInsert({.block = u"EQ", .attributes = {{u"NAME", u"O-1"}, {u"RATING", u"o"}}});
        // Attribute 0 of the twin insert, the NAME; the next check proves it shares its handle
        // with P-1's NAME, so a write by handle alone would land in the wrong drawing.
        const cadhost::Entity &theirs = *other.entity(other.entity(twin)->attributes.at(0));
        QCOMPARE(theirs.handle, h->attribute(ids[0], 0).handle);

        page->CheckBox2->setChecked(false);
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 1));
        state->grid.setCellText(1, 1, u"P-1a");
        auto write = [&] {
            if (byEnter)
                key(Qt::Key_Return);
            else
                page->SpeedButton11->click();
        };
        g_messages.clear();
        write();
        // Exactly one message, the one about another drawing being active.
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages[0].startsWith(QStringLiteral("取得した図面とは別の図面がアクティブなため")));
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1");
        QCOMPARE(theirs.text, u"O-1");
        // Neither drawing recorded an undo step, so nothing was written in either.
        QVERIFY(other.history().steps().empty());
        QVERIFY(h->d.history().steps().empty());
        QCOMPARE(text(1, 1), QStringLiteral("P-1a"));  // the typing stays, still changed
        QVERIFY(at(1, 1).data(GridModel::ChangedRole).toBool());

        // Makes the first drawing active again; closeEditor drops any editor the first Enter may
        // have left open.
        h->host.activate(0);
        grid()->closeEditor();
        grid()->setCurrentIndex(at(1, 1));
        g_messages.clear();
        write();
        QVERIFY(g_messages.isEmpty());
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1a");
        QCOMPARE(other.entity(other.entity(twin)->attributes.at(0))->text, u"O-1");
    }

    void enterDownModeTypesAndMovesDown()
    {
        fetchThree();
        // CheckBox7 and CheckBox2 both on: the first Return opens the editor and the second writes
        // and moves down.
        page->CheckBox7->setChecked(true);
        page->CheckBox2->setChecked(true);
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 3));
        key(Qt::Key_Return);  // opens the editor, does not move
        QVERIFY(grid()->editing());
        QCOMPARE(grid()->currentIndex(), at(1, 3));
        auto *edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        edit->setText(QStringLiteral("P-3b"));
        key(Qt::Key_Return);  // writes, moves down from the last row to row 1
        QCOMPARE(h->attribute(ids[3], 0).text, u"P-3b");
        // Moving down from the last row wraps to row 1 of the same column, and the editor is
        // closed.
        QCOMPARE(grid()->currentIndex(), at(1, 1));
        QVERIFY(!grid()->editing());
        QCOMPARE(text(1, 3), QStringLiteral("P-3b"));
    }

    void pasteUndoCountersAndDelete()
    {
        fetchThree();
        grid()->setFocus();
        // Three CRLF rows of two tab-separated cells: pasted at (1, 1) they fill the whole 2 by 3
        // data area.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"));
        select(1, 1, 1, 1);
        key(Qt::Key_V, Qt::ControlModifier);
        // Six cells placed gives a counter of six, one per cell changed.
        QCOMPARE(state->grid.undoCount(), 6);
        QCOMPARE(text(2, 3), QStringLiteral("f"));
        key(Qt::Key_Z, Qt::ControlModifier);  // the whole paste
        QCOMPARE(state->grid.undoCount(), 0);
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));
        QCOMPARE(text(2, 3), QStringLiteral("3kW"));

        // "UNDO" twice takes back the last operation's count each time.
        select(1, 1, 2, 1);
        key(Qt::Key_Delete);
        select(1, 2, 2, 3);
        key(Qt::Key_Delete);
        QCOMPARE(state->grid.undoCount(), 4);
        QCOMPARE(text(1, 1), QString());
        page->SpeedButton13->click();
        // The first UNDO restores only rows 2 and 3; row 1 stays empty until the second.
        QCOMPARE(text(1, 3), QStringLiteral("P-3"));
        QCOMPARE(text(1, 1), QString());
        QCOMPARE(state->grid.undoCount(), 4);
        page->SpeedButton13->click();
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));

        // Delete on one cell is the editor's.
        select(1, 2, 1, 2);
        key(Qt::Key_Delete);
        QCOMPARE(text(1, 2), QStringLiteral("P-2"));
    }

    void headerClicksSelectColumnsRowsOrAll()
    {
        fetchThree();
        // Header section 1 is grid column 2; the whole data column 2 is selected and the current
        // cell lands on its bottom row.
        grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(page->selection().left, 2);
        QCOMPARE(page->selection().top, 1);
        QCOMPARE(page->selection().bottom, 3);
        QCOMPARE(grid()->currentIndex(), at(2, 3));
        // Vertical section 1 is grid row 2, selected across both data columns.
        grid()->verticalHeader()->sectionClicked(1);
        QCOMPARE(page->selection().left, 1);
        QCOMPARE(page->selection().right, 2);
        QCOMPARE(page->selection().top, 2);
        grid()->selectAll();
        const cells::Selection all = page->selection();
        // selectAll covers the data cells only: from (1, 1), two columns wide and three rows tall.
        QCOMPARE(QRect(all.left, all.top, all.columns(), all.rows()), QRect(1, 1, 2, 3));
    }

    void dragSelectsFromTheStartCell()
    {
        fetchThree();
        QWidget *vp = grid()->viewport();
        auto centre = [&](int col, int row) { return grid()->visualRect(at(col, row)).center(); };
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, centre(1, 1));
        // The press records the start cell in the grid's drag state; release resets startCol to
        // -1.
        QCOMPARE(grid()->drag().startCol, 1);
        QTest::mouseMove(vp, centre(2, 3));
        cells::Selection s = page->selection();
        QCOMPARE(QRect(s.left, s.top, s.columns(), s.rows()), QRect(1, 1, 2, 3));
        QCOMPARE(grid()->currentIndex(), at(2, 3));
        QTest::mouseMove(vp, centre(1, 1));  // back on the start cell: the rectangle stays
        s = page->selection();
        QCOMPARE(QRect(s.left, s.top, s.columns(), s.rows()), QRect(1, 1, 2, 3));
        // A point left of the viewport, over the row headers, clamps to column 1, shrinking the
        // rectangle to column 1, rows 1 to 2.
        QTest::mouseMove(vp, QPoint(-5, centre(1, 2).y()));  // over the row headers
        s = page->selection();
        QCOMPARE(QRect(s.left, s.top, s.columns(), s.rows()), QRect(1, 1, 1, 2));
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, centre(1, 2));
        QCOMPARE(grid()->drag().startCol, -1);

        // A new drag whose first move reaches the last move's cell does nothing.
        QTest::mouseMove(vp, centre(2, 3));
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, centre(2, 3));
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, centre(2, 1));
        // Presets the drag's last-move cell to (2, 3), so the next move to that same cell is taken
        // as no movement.
        grid()->drag().moveCol = 2;
        grid()->drag().moveRow = 3;
        QTest::mouseMove(vp, centre(2, 3));
        // The repeated cell changed nothing: only the pressed cell (2, 1) stays selected.
        QVERIFY(page->selection().single());
        QTest::mouseMove(vp, centre(2, 2));
        // A move to a different cell extends the rectangle down to row 2.
        QCOMPARE(page->selection().bottom, 2);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, centre(2, 2));
    }

    void selectingACellShowsItsHandle()
    {
        fetchThree();
        grid()->setCurrentIndex(at(1, 2));
        // Panel 0 shows the handle of the attribute behind the current cell.
        QCOMPARE(panel(0), QString::fromStdU16String(h->attribute(ids[1], 0).handle));
        // With CheckBox6 on, panel 1 also shows the attribute's text.
        page->CheckBox6->setChecked(true);
        grid()->setCurrentIndex(at(1, 3));
        QCOMPARE(panel(1), QStringLiteral("P-3"));
        grid()->setCurrentIndex(at(2, 2));  // grey: no attribute
        QCOMPARE(panel(0), QString());
        QCOMPARE(panel(1), QString());
    }

    void writeBackAndUndoAfterIt()
    {
        fetchThree();
        state->grid.setCellText(2, 1, u"5kW");
        page->SpeedButton11->click();
        // RATING of P-1 is attribute index 1 of the first insert.
        QCOMPARE(h->attribute(ids[0], 1).text, u"5kW");
        QVERIFY(!at(2, 1).data(GridModel::ChangedRole).toBool());
        // One write-back opens and closes exactly one undo mark in the host.
        QCOMPARE(h->host.callCount(u"StartUndoMark"), 1);
        QCOMPARE(h->host.callCount(u"EndUndoMark"), 1);
    }

    void toolsEachUndoneByOneCtrlZ()
    {
        fetchThree();
        grid()->setFocus();
        select(1, 1, 2, 1);
        // Full-width conversion of a two-cell selection counts two and is taken back by one
        // Ctrl+Z.
        page->N32->trigger();
        QCOMPARE(text(1, 1), QStringLiteral("Ｐ－１"));
        QCOMPARE(state->grid.undoCount(), 2);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));
        QCOMPARE(text(2, 1), QStringLiteral("1kW"));

        // The stub always answers with the first character of whatever search text the page
        // offers, replaced by "Q"; with P-1 current that turns P-1 into Q-1 and leaves 1kW, which
        // has no P.
        page->dialogs.replace = [](const std::u16string &search) {
            return std::optional(std::pair(search.substr(0, 1), std::u16string(u"Q")));
        };
        page->N35->trigger();
        QCOMPARE(text(1, 1), QStringLiteral("Q-1"));
        QCOMPARE(text(2, 1), QStringLiteral("1kW"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));

        // An addend of 5 adds to the number in each selected cell: P-1 becomes P-6 and 1kW becomes
        // 6kW.
        page->dialogs.addition = [] {
            tools::AdditionOptions o;
            o.addend = 5;
            return std::optional(o);
        };
        select(1, 1, 2, 1);  // undo left the current cell alone selected
        page->N36->trigger();
        QCOMPARE(text(1, 1), QStringLiteral("P-6"));
        QCOMPARE(text(2, 1), QStringLiteral("6kW"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(2, 1), QStringLiteral("1kW"));

        // Default serial fields; from the single cell (2, 2) the column is filled down to the last
        // row, giving 00 and 01 and a counter of 2.
        page->dialogs.serial = [] { return std::optional(tools::readSerialFields({}, tools::SerialUse::Generation)); };
        select(2, 2, 2, 2);
        page->N31->trigger();  // rows 2 to 3 of the current column
        QCOMPARE(text(2, 2), QStringLiteral("00"));
        QCOMPARE(text(2, 3), QStringLiteral("01"));
        QCOMPARE(state->grid.undoCount(), 2);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(2, 3), QStringLiteral("3kW"));
    }

    void writeBackLeavesValuesChangedSinceTheFetch()
    {
        fetchThree();
        // The text tab's ATTR fetch and write-back change P-1 in the drawing.
        h->host.scriptedPicker().queueIds({ids[0]});
        // Fetches only the NAME tag of the first insert, the way the text tab does, independent of
        // the grid.
        AttrFetch f = FetchAttributes(h->doc(), u"NAME", false, {});
        QCOMPARE(f.records.size(), std::size_t(1));
        bool runFlag = true;
        // The drawing now holds "P-1 改" while the grid still shows P-1 unchanged.
        WriteBack(h->doc(), {}, f.records, {u"P-1 改"}, true, 0, 0, {}, runFlag);
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1 改");
        QVERIFY(!at(1, 1).data(GridModel::ChangedRole).toBool());  // no change of the user's

        state->grid.setCellText(2, 1, u"5kW");
        page->SpeedButton11->click();
        // Write-back sends only the changed RATING cell, so the newer drawing text of NAME
        // survives and P-3 is untouched.
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1 改");
        QCOMPARE(h->attribute(ids[0], 1).text, u"5kW");
        QCOMPARE(h->attribute(ids[3], 0).text, u"P-3");
        QVERIFY(g_messages.isEmpty());
    }

    void aCellNotWrittenKeepsItsTypingAndIsReported()
    {
        fetchThree();
        page->CheckBox7->setChecked(true);
        page->CheckBox2->setChecked(false);
        // Every insert lies on layer "0", so locking it makes any write fail.
        h->d.setLayerLocked(u"0", true);
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 2));
        grid()->edit(at(1, 2));
        auto *edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        edit->setText(QStringLiteral("P-2z"));
        key(Qt::Key_Return);
        QCOMPARE(text(1, 2), QStringLiteral("P-2z"));
        QVERIFY(at(1, 2).data(GridModel::ChangedRole).toBool());
        QCOMPARE(h->attribute(ids[1], 0).text, u"P-2");
        QCOMPARE(g_messages.size(), 1);
        // The message names the row and the column header of the cell that failed, plus the host's
        // locked-layer text.
        QVERIFY2(g_messages[0].contains(QStringLiteral("2 行目「名称」")), qPrintable(g_messages[0]));
        QVERIFY(g_messages[0].contains(QString::fromStdU16String(cadhost::kOnLockedLayer)));
        // With CheckBox7 on and CheckBox2 off, Enter moves down even after a failed write.
        QCOMPARE(grid()->currentIndex(), at(1, 3));  // Enter still moves on
        QVERIFY(!grid()->editing());

        // "更新" writes what it can and names the rest.
        g_messages.clear();
        state->grid.setCellText(2, 3, u"9kW");
        page->SpeedButton11->click();
        // One message listing both failed cells, not one message per cell.
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages[0].contains(QStringLiteral("2 行目「名称」")));
        QVERIFY(g_messages[0].contains(QStringLiteral("3 行目「仕様」")));
        QCOMPARE(text(1, 2), QStringLiteral("P-2z"));
        QCOMPARE(text(2, 3), QStringLiteral("9kW"));
        QCOMPARE(h->attribute(ids[3], 1).text, u"3kW");

        h->d.setLayerLocked(u"0", false);
        g_messages.clear();
        // Same write-back after unlocking: both pending cells are written and their changed flags
        // clear.
        page->SpeedButton11->click();
        QVERIFY(g_messages.isEmpty());
        QCOMPARE(h->attribute(ids[1], 0).text, u"P-2z");
        QCOMPARE(h->attribute(ids[3], 1).text, u"9kW");
        QVERIFY(!at(1, 2).data(GridModel::ChangedRole).toBool());
    }

    void undoKeepsWhatTheOpenEditorHolds()
    {
        fetchThree();
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 1));
        grid()->edit(at(1, 1));
        auto *edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        edit->setText(QStringLiteral("typed"));
        // A counter of 0 means UNDO has nothing to take back, so the open editor's typing is
        // committed and stays.
        state->grid.setUndoCount(0);  // nothing to undo
        page->SpeedButton13->click();
        QCOMPARE(text(1, 1), QStringLiteral("typed"));

        // With an edit to undo, the typing is that edit and goes with it.
        grid()->setCurrentIndex(at(1, 2));
        grid()->edit(at(1, 2));
        edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        edit->setText(QStringLiteral("zz"));
        // Now the counter includes the committed "typed" edit, yet only the open editor's "zz" is
        // taken back; (1, 1) keeps "typed".
        page->SpeedButton13->click();
        QCOMPARE(text(1, 2), QStringLiteral("P-2"));
        QCOMPARE(text(1, 1), QStringLiteral("typed"));
        QVERIFY(!grid()->editing());
    }

    // The cell editor is a one-line field: a two-line paste keeps its
    // first line and the text around it.
    void aTwoLinePasteIntoAnOpenCellKeepsItsFirstLine()
    {
        fetchThree();
        grid()->setFocus();
        grid()->setCurrentIndex(at(1, 1));
        grid()->edit(at(1, 1));
        auto *edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        // Between "P-" and "1": pasting "X\r\nY" there inserts only "X", giving "P-X1".
        edit->setCursorPosition(2);
        QApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("P-X1"));
    }

    void excelCellsWithLineBreaksPasteAndCopyAsExcelWritesThem()
    {
        fetchThree();
        grid()->setFocus();
        // As Excel writes two rows, the first cell holding a line break.
        QGuiApplication::clipboard()->setText(QStringLiteral("\"上\n下\"\t2kW\r\n\"say \"\"hi\"\"\"\t\r\n"));
        select(1, 1, 1, 1);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(1, 1), QStringLiteral("上\n下"));
        QCOMPARE(text(2, 1), QStringLiteral("2kW"));
        QCOMPARE(text(1, 2), QStringLiteral("say \"hi\""));
        // Two rows of two cells give a counter of 4, the empty cell included.
        QCOMPARE(state->grid.undoCount(), 4);

        select(1, 1, 2, 2);
        key(Qt::Key_C, Qt::ControlModifier);
        // Copy quotes only the field with a line break; say "hi" goes out bare, its quotes not
        // doubled.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\"上\n下\"\t2kW\r\nsay \"hi\"\t\r\n"));

        // Neither "更新" nor Enter sends the line break; nothing of the command is written.
        page->SpeedButton11->click();
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages[0],
                 QStringLiteral("1 行目「名称」に制御文字 (LF) が含まれているため、書き込みを中止しました．"));
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1");
        QCOMPARE(h->attribute(ids[0], 1).text, u"1kW");
        // The control character stops the whole command before any undo mark, so the RATING cell
        // is not written either.
        QCOMPARE(h->host.callCount(u"StartUndoMark"), 0);
        page->CheckBox7->setChecked(true);
        grid()->setCurrentIndex(at(1, 1));
        key(Qt::Key_Return);
        // The Enter path refuses the same way, adding the second message and leaving the cell's
        // text.
        QCOMPARE(g_messages.size(), 2);
        QCOMPARE(h->attribute(ids[0], 0).text, u"P-1");
        QCOMPARE(text(1, 1), QStringLiteral("上\n下"));
    }

    void pasteTakesLfRowsAndLeavesTheCounterWhenItPlacesNothing()
    {
        fetchThree();
        grid()->setFocus();
        // Rows ending in LF alone are split the same as CRLF rows.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n"));  // another program's text on Windows
        select(1, 1, 1, 1);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(1, 1), QStringLiteral("a"));
        QCOMPARE(text(1, 2), QStringLiteral("c"));
        QCOMPARE(state->grid.undoCount(), 4);

        QGuiApplication::clipboard()->setText(QStringLiteral("word"));
        select(1, 3, 1, 3);
        // A single word pasted onto one cell places nothing: the text and the counter stay as they
        // were.
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(1, 3), QStringLiteral("P-3"));
        QCOMPARE(state->grid.undoCount(), 4);
        // Ctrl+Z therefore still takes back the whole LF paste.
        key(Qt::Key_Z, Qt::ControlModifier);  // still the whole paste before it
        QCOMPARE(text(1, 1), QStringLiteral("P-1"));
        QCOMPARE(text(1, 2), QStringLiteral("P-2"));
        QCOMPARE(text(2, 1), QStringLiteral("1kW"));

        // Inside an open editor Ctrl+V pastes into its text.
        grid()->setCurrentIndex(at(1, 2));
        grid()->edit(at(1, 2));
        auto *edit = qobject_cast<QLineEdit *>(grid()->cellDelegate()->openEditor());
        QVERIFY(edit);
        edit->setText(QStringLiteral("P-"));
        // Cursor at the end of "P-", so the pasted "9" is appended.
        edit->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("9"));
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("P-9"));
        // The paste stayed inside the editor; no grid cell changed.
        QCOMPARE(text(1, 3), QStringLiteral("P-3"));
    }

    void rightClickInsideTheSelectionKeepsItForTheTools()
    {
        fetchThree();
        page->CheckBox6->setChecked(true);
        select(1, 1, 2, 2);
        // Baseline count of host zoom calls; CheckBox6 is on, yet the right click must not add
        // one.
        const int zooms = h->host.callCount(u"ZoomCenter");
        QWidget *vp = grid()->viewport();
        auto centre = [&](int col, int row) { return grid()->visualRect(at(col, row)).center(); };
        QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, centre(2, 2));
        // A right click inside the selection keeps it and moves the current cell to its top-left
        // corner.
        QCOMPARE(grid()->currentIndex(), at(1, 1));
        cells::Selection s = page->selection();
        QCOMPARE(QRect(s.left, s.top, s.columns(), s.rows()), QRect(1, 1, 2, 2));
        QCOMPARE(h->host.callCount(u"ZoomCenter"), zooms);
        page->N32->trigger();
        QCOMPARE(text(1, 1), QStringLiteral("Ｐ－１"));
        QCOMPARE(text(2, 1), QStringLiteral("１ｋＷ"));
        QCOMPARE(text(1, 2), QStringLiteral("Ｐ－２"));
        QCOMPARE(text(1, 3), QStringLiteral("P-3"));
        // The tool worked on all four selected cells (counter 4) and left row 3 alone.
        QCOMPARE(state->grid.undoCount(), 4);

        // A left click on the current cell centres the view on it again.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, centre(1, 1));
        QCOMPARE(h->host.callCount(u"ZoomCenter"), zooms + 2);  // ZoomToPoint centres twice
        // A right click outside the selection selects the cell it hits.
        QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, centre(1, 3));
        // The cell hit becomes current, replacing the 2 by 2 selection.
        QCOMPARE(grid()->currentIndex(), at(1, 3));
    }

    void tagSetFileCommands()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TalvoEdit2ATagList.txt"));
        // Both hooks are replaced so the test uses a temporary file and records the path instead
        // of launching an editor.
        page->tagSetFilePath = [path] { return path; };
        QString opened;
        page->openTextEditor = [&](const QString &p) { opened = p; };
        page->ComboBox2->clear();
        page->ComboBox2->addItems({"a,X", "b,X", "c,X"});
        page->ComboBox2->setCurrentIndex(2);

        page->AG1->trigger();
        // The missing-file message is the path, a line feed, then the not-found text; no editor is
        // opened.
        QCOMPARE(g_messages, QStringList{path + QChar(10) + QStringLiteral("ファイルが見つかりません．")});
        QVERIFY(opened.isEmpty());
        page->AG2->trigger();
        // Loading a missing file leaves the three existing set lines in place.
        QCOMPARE(page->ComboBox2->count(), 3);

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("z,T\r\ny,T\r\n");
        f.close();
        page->AG1->trigger();
        QCOMPARE(opened, path);
        page->AG2->trigger();
        // The two CRLF lines replace the three entries; the first item is "y,T" although the file
        // lists "z,T" first.
        QCOMPARE(page->ComboBox2->count(), 2);
        QCOMPARE(page->ComboBox2->currentIndex(), 0);
        QCOMPARE(page->ComboBox2->currentText(), QStringLiteral("y,T"));
        // The page added ten actions to the menu it was given.
        QCOMPARE(menu->actions().size(), 10);
    }
};

// Creates the QApplication that the widgets, clipboard and key events need, then runs every
// private slot as a test; the moc include supplies the meta-object code for this file's Q_OBJECT
// class.
QTEST_MAIN(AttrGridPageTest)
#include "attrgridpage_test.moc"
