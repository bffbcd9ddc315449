/*
 * Implements the attribute grid page: it builds the tag set list, the command buttons, the check
 * boxes, the grid and its context menu, and routes every signal and grid callback through run. run
 * drops a handler while a command is busy, except for the abort button, and wraps the rest in
 * guarded. 取得 holds a BusyState command, disables the grid and calls FetchFromCad with hooks that
 * drive Label5 and the progress bar, while endFetch puts the controls back on every path. 更新, and
 * Enter when CheckBox7 is on, write cells through the attrwriteback functions; a click on a cell
 * shows its handle in the status bar and can centre the CAD view. The settings carry the list
 * index and the three check boxes.
 */
#include "attrgrid/gui/attrgridpage.h"

#include "attrgrid/attrfetch.h"
#include "attrgrid/attrwriteback.h"
#include "attrgrid/gui/attrgridmenu.h"
#include "cad/connection.h"
#include "cells/gui/gridmodel.h"
#include "cells/gui/gridview.h"
#include "ui/anchors.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/pagecontrols.h"
#include "ui/picklist.h"
#include "ui/qstr.h"
#include "ui/statuspanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolButton>

AttrGridPage::AttrGridPage(AttrGridData &data, BusyState &busy, QStatusBar *status, QMenu *gridMenu, QWidget *parent)
    : QWidget(parent)
    , m_busy(busy)
    , m_data(data)
    , m_status(status)
{
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->setMaxVisibleItems(16);
    ComboBox2->setGeometry(3, 3, 310, 22);
    anchorToParent(ComboBox2, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    SpeedButton10 = makeButton(this, QStringLiteral("SpeedButton10"), QStringLiteral("取得"), 3, 31, 48, 34);
    // 中止 and 更新 start disabled: 中止 is enabled only while a fetch runs, and 更新 only after a fetch
    // has replaced the records.
    SpeedButton12 = makeButton(this, QStringLiteral("SpeedButton12"), QStringLiteral("中止"), 51, 31, 50, 34, false);
    SpeedButton11 = makeButton(this, QStringLiteral("SpeedButton11"), QStringLiteral("更新"), 103, 31, 50, 34, false);
    SpeedButton13 = makeButton(this, QStringLiteral("SpeedButton13"), QStringLiteral("UNDO"), 159, 37, 58, 22);
    Label5 = makeLabel(this, QStringLiteral("Label5"), QString(), 223, 51);
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("Enter=[ ↓ ]"), 3, 66, 82, 17, true);
    CheckBox7 = makeCheckBox(this, QStringLiteral("CheckBox7"), QStringLiteral("Enter = 更新"), 91, 66, 90, 17, true);
    CheckBox6
        = makeCheckBox(this, QStringLiteral("CheckBox6"), QStringLiteral("PAN (Zoom Center)"), 187, 66, 134, 17, false);
    buildGrid(gridMenu);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(0, 264, 316, 8);
    anchorToParent(ProgressBar1, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

    buildMenu(gridMenu);
    wire();
    // The listener is removed in the destructor, so the shared BusyState does not call into a
    // destroyed page.
    m_busyListener = m_busy.addListener([this] { showBusy(); });
}

AttrGridPage::~AttrGridPage()
{
    m_busy.removeListener(m_busyListener);
}

GridModel *AttrGridPage::model() const
{
    return StringGrid1->gridModel();
}

void AttrGridPage::buildGrid(QMenu *gridMenu)
{
    StringGrid1 = new GridView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setDocument(m_data.grid, m_marks);
    StringGrid1->setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    StringGrid1->setShowGrid(true);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->verticalHeader()->setMinimumSectionSize(20);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setFixedWidth(30);  // column 0
    StringGrid1->horizontalHeader()->setDefaultSectionSize(64);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->setGeometry(0, 89, 316, 175);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    guardedConnect(StringGrid1, &QWidget::customContextMenuRequested, this, [this, gridMenu](const QPoint &pos) {
        // The menu opens only when it has items and no command is running.
        if (gridMenu && !gridMenu->isEmpty() && !m_busy.busy())
            gridMenu->popup(StringGrid1->viewport()->mapToGlobal(pos));
    });
    anchorToParent(StringGrid1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
}

// While any command runs the page's commands are off and no cell opens for
// typing; its own fetch also disables the grid.
void AttrGridPage::showBusy()
{
    const bool busy = m_busy.busy();
    // SpeedButton12 is not in this list, so the abort button's state comes only from the fetch
    // code.
    m_look.show(busy, {ComboBox2, SpeedButton10, SpeedButton11, SpeedButton13});
    StringGrid1->setEditingAllowed(!busy);
}

void AttrGridPage::buildMenu(QMenu *menu)
{
    // Without a menu no AttrGridMenu is made, and the page's action pointers are not set.
    if (!menu)
        return;
    AttrGridMenuTarget target;
    target.grid = StringGrid1;
    target.doc = &m_data.grid;
    target.tagSets = ComboBox2;
    target.owner = this;
    target.dialogs = &dialogs;
    // The lambdas and pointers are read when an item runs, so dialogs, openTextEditor and
    // tagSetFilePath set after construction still take effect.
    target.tagSetPath = [this] { return tagSetPath(); };
    target.openTextEditor = &openTextEditor;
    target.run = [this](const std::function<void()> &handler) { run(handler); };
    auto *m = new AttrGridMenu(menu, std::move(target), this);
    AG1 = m->AG1, AG2 = m->AG2, N32 = m->N32, N33 = m->N33, N35 = m->N35, N36 = m->N36, N31 = m->N31;
}

void AttrGridPage::wire()
{
    auto on = [this](QToolButton *button, void (AttrGridPage::*handler)(), bool duringFetch = false) {
        guardedConnect(button, &QToolButton::clicked, this,
                       [this, handler, duringFetch] { run([this, handler] { (this->*handler)(); }, duringFetch); });
    };
    on(SpeedButton10, &AttrGridPage::SpeedButton10Click);
    on(SpeedButton11, &AttrGridPage::SpeedButton11Click);
    // Only abort passes duringFetch, so it can still run while the fetch's command holds the busy
    // state.
    on(SpeedButton12, &AttrGridPage::SpeedButton12Click, true);
    on(SpeedButton13, &AttrGridPage::SpeedButton13Click);

    // Every move of the current cell (user, Enter, undo) runs the handler;
    // selecting the current cell again centres the view on it again.
    guardedConnect(StringGrid1, &GridView::currentCellChanged, this, [this] { run([this] { StringGrid1Click(); }); });
    // currentClicked covers a click on the cell that is already current, which does not change the
    // current cell.
    StringGrid1->currentClicked = [this] { run([this] { StringGrid1Click(); }); };
    // Header section s maps to grid column s + 1, because grid column 0 is the vertical header;
    // the rows below are mapped the same way.
    guardedConnect(StringGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int s) { run([this, s] { StringGrid1FixedCellClick(s + 1, 0); }); });
    guardedConnect(StringGrid1->verticalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int s) { run([this, s] { StringGrid1FixedCellClick(0, s + 1); }); });
    StringGrid1->cornerClicked = [this] { run([this] { StringGrid1FixedCellClick(0, 0); }); };

    StringGrid1->keyDown = [this](QKeyEvent *e) {
        // Returning true swallows the key, so no editor opens while a fetch is refilling the
        // records.
        if (m_busy.busy())
            return true;  // no editing while a command runs (this one refills the records)
        bool consumed = false;
        // If the handler throws inside guarded, consumed stays false and the grid handles the key
        // itself.
        run([&] { consumed = StringGrid1KeyDown(e->key(), e->modifiers()); });
        return consumed;
    };
    StringGrid1->editStarted = [this](int col, int row) { run([&] { StringGrid1GetEditText(col, row); }); };
    StringGrid1->mouseDown = [this](QMouseEvent *e) { run([&] { StringGrid1MouseDown(e); }); };
    StringGrid1->mouseMove = [this](QMouseEvent *e) {
        bool handled = false;
        run([&] { handled = StringGrid1MouseMove(e); });
        return handled;
    };
    StringGrid1->mouseUp = [this](QMouseEvent *e) { run([&] { StringGrid1MouseUp(e); }); };
}

void AttrGridPage::run(const std::function<void()> &handler, bool duringFetch)
{
    // A busy state set by any command blocks every handler that did not ask for duringFetch.
    if (m_busy.busy() && !duringFetch)
        return;
    guarded(handler);
}

void AttrGridPage::setPanel(int index, const QString &text)
{
    if (m_status)
        setStatusPanel(m_status, index, text);
}

QString AttrGridPage::tagSetPath() const
{
    // A caller-set path hook wins; otherwise the file sits next to the executable.
    if (tagSetFilePath)
        return tagSetFilePath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(kTagSetFileName);
}

// --- Fetch, write-back, abort, undo ------------------------------------------------

FetchHooks AttrGridPage::fetchHooks()
{
    FetchHooks hooks;
    hooks.pump = [] { PumpMessages(); };
    // After the pick the CAD's main window is restored to its normal size.
    hooks.afterPick = [](int) {
        if (cad::WindowHandle w = cad::mainWindowHandle())
            cad::windowApi().showNormal(w);
    };
    hooks.label = [this](const std::u16string &text) { Label5->setText(toQ(text)); };
    hooks.progressStart = [this](int maximum) {
        ProgressBar1->setRange(0, maximum);
        ProgressBar1->setValue(0);
    };
    hooks.progressStep = [this] {
        // repaint draws at once rather than waiting for the event loop, which runs only when the
        // fetch pumps.
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        ProgressBar1->repaint();
    };
    return hooks;
}

void AttrGridPage::endFetch(BusyState::Command &command)
{
    ProgressBar1->setValue(0);
    SpeedButton12->setEnabled(false);
    m_fetching = false;
    StringGrid1->setEnabled(true);
    command.end();  // the page's controls are back before the result sets them
}

void AttrGridPage::SpeedButton10Click()
{
    // A false command means another command already holds the busy state.
    BusyState::Command command(m_busy, CommandOwner::AttrGrid);
    if (!command)
        return;
    // Closing the editor turns any typing into cell text before the fetch replaces the cells.
    StringGrid1->closeEditor();
    emit fetchStarted();
    SpeedButton12->setEnabled(true);
    setPanel(0, QString());
    setPanel(1, QString());
    m_fetching = true;
    StringGrid1->setEnabled(false);
    // If FetchFromCad or FitColWidths throws, the guard still calls endFetch, so the controls come
    // back and the grid is enabled again.
    auto ending = qScopeGuard([this, &command] { endFetch(command); });

    // The fetch ends silently on every failure.
    const AttrSet set = attrSetOfLine(fromQ(ComboBox2->currentText()));
    // SpeedButton12's abort clears command.runFlag(); that click can only run because hooks.pump
    // lets pending messages through between items.
    const FetchOutcome r = FetchFromCad(set, m_data, command.runFlag(), fetchHooks());
    if (r.replaced)
        FitColWidths(10);
    // On the normal path the guard is dismissed and endFetch is called directly, so 更新 is enabled
    // after the busy state has released the controls.
    ending.dismiss();
    endFetch(command);
    if (r.replaced)
        SpeedButton11->setEnabled(true);
}

void AttrGridPage::SpeedButton11Click()
{
    // Closing the editor turns the typing into cell text, so it is among the cells written.
    StringGrid1->closeEditor();
    const AttrWriteResult r = WriteBackToCad(m_data);
    const std::u16string report = NotWrittenMessage(m_data, r);
    if (!report.empty())
        ShowMessage(toQ(report), this);
}

void AttrGridPage::SpeedButton12Click()
{
    // This ends the fetch's command, whose run flag FetchBlocks polls before each item.
    m_busy.abort(CommandOwner::AttrGrid);
    PumpMessages();
}

void AttrGridPage::SpeedButton13Click()
{
    // The typing becomes the cell's text first: undo then takes it back
    // through the entry its editor recorded, and with nothing to undo it stays.
    StringGrid1->closeEditor();
    m_data.grid.undoEntries();
}

// --- Grid behaviour -----------------------------------------------------------------

cells::Selection AttrGridPage::selection() const
{
    return StringGrid1->selection();
}

void AttrGridPage::StringGrid1Click()
{
    // Header cells and cells without an attribute have no record.
    const nAtt *rec = m_data.record(m_data.grid.currentCol(), m_data.grid.currentRow());
    if (!rec) {
        setPanel(0, QString());
        setPanel(1, QString());
        return;  // the model refuses editing such a cell
    }
    setPanel(0, toQ(rec->sHnd));
    // With PAN off, panel 1 keeps whatever it showed before and the view does not move.
    if (!CheckBox6->isChecked())
        return;
    setPanel(1, toQ(rec->text));
    CentreViewOn(*rec);
}

void AttrGridPage::StringGrid1FixedCellClick(int col, int row)
{
    StringGrid1->selectFixed(col, row);
}

void AttrGridPage::StringGrid1GetEditText(int col, int row)
{
    // This runs when an editor opens, before any typing, so the cell undo list can take the edit
    // back.
    m_data.grid.recordEditStart(col, row);
}

bool AttrGridPage::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is always consumed, so the grid's own Enter handling never runs.
        enterKey();
        return true;
    }
    return StringGrid1->editKey(key, modifiers);
}

void AttrGridPage::writeCellNow(int col, int row)
{
    // A cell not written keeps the user's text and its red mark.
    const std::u16string report = NotWrittenMessage(m_data, WriteCellToCad(m_data, col, row));
    if (!report.empty())
        ShowMessage(toQ(report), this);
}

void AttrGridPage::enterKey()
{
    auto write = [this] {
        const int col = m_data.grid.currentCol(), row = m_data.grid.currentRow();
        // Only a cell that differs from its record is written, and only while "Enter = 更新" is
        // checked.
        if (CheckBox7->isChecked() && m_data.changed(col, row))
            writeCellNow(col, row);
    };
    // CheckBox2 picks a move down, otherwise across; the grid's enterKey decides when write runs.
    StringGrid1->enterKey(write, CheckBox2->isChecked() ? cells::EnterMove::Down : cells::EnterMove::Across);
}

void AttrGridPage::StringGrid1MouseDown(QMouseEvent *event)
{
    // Only the left button starts a drag.
    if (event->button() == Qt::LeftButton)
        StringGrid1->dragPress(event->position().toPoint());
}

bool AttrGridPage::StringGrid1MouseMove(QMouseEvent *event)
{
    return StringGrid1->dragMove(event->position().toPoint());
}

void AttrGridPage::StringGrid1MouseUp(QMouseEvent *)
{
    StringGrid1->dragRelease();
}

void AttrGridPage::ClearGrid()
{
    // The Refill scope wraps the clear so the grid announces it as one refill; the :: reaches the
    // free function rather than this member.
    cells::GridDocument::Refill refill(m_data.grid);
    ::ClearGrid(refill.cells());
}

void AttrGridPage::FitColWidths(int margin)
{
    StringGrid1->fitColumnWidths(margin);
}

// --- Settings ----------------------------------------------------------------

void AttrGridPage::setTagSets(const QStringList &items)
{
    // Index −1 is passed to fillPickList with the new items.
    fillPickList(ComboBox2, items, -1);
}

AttrGridPage::Settings AttrGridPage::settings() const
{
    // The values follow the order of Settings' members: list index, Cursor, ZoomCenter, AttEnter.
    return {ComboBox2->currentIndex(), CheckBox2->isChecked(), CheckBox6->isChecked(), CheckBox7->isChecked()};
}

void AttrGridPage::applySettings(const Settings &s)
{
    // Each field goes back to the control it came from in settings().
    selectPickIndex(ComboBox2, s.AttTagIndex2);
    CheckBox2->setChecked(s.Cursor);
    CheckBox6->setChecked(s.ZoomCenter);
    CheckBox7->setChecked(s.AttEnter);
}
