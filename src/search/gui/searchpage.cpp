/*
 * Builds the text search page: a pattern field with option check boxes, a search button that
 * becomes an abort button while its own search runs, an update button, and a result grid bound to
 * the shared search document. The constructor lays out the controls, wires their signals through
 * guardedConnect, and registers with the busy state so showBusy can switch controls off while any
 * command runs. Searching, writing a row on Enter and the bulk update are done by the document.
 * The handlers read the check boxes, pass label and pump callbacks, and show results in Label6,
 * Label7 and status panels 0 and 1.
 */
#include "search/gui/searchpage.h"

#include "cad/connection.h"
#include "cells/gui/gridmodel.h"
#include "cells/gui/gridview.h"
#include "ui/anchors.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/pagecontrols.h"
#include "ui/qstr.h"
#include "ui/statuspanels.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The search button's caption doubles as its state: SpeedButton14Click treats a caption containing
// kAbortCaption as a request to abort the running search.
const QString kSearchCaption = QStringLiteral("検索");
const QString kAbortCaption = QStringLiteral("中止");

QString pointText(double x, double y)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(x, 'f', 3) + QStringLiteral(", ") + l.toString(y, 'f', 3);
}

}  // namespace

SearchPage::SearchPage(SearchDocument &doc, BusyState &busy, QStatusBar *status, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_busy(busy)
    , m_status(status)
{
    Label7 = makeLabel(this, QStringLiteral("Label7"), toQ(kIdlePatternLabel), 3, 2);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"), 3, 22, 121, 24);
    Edit3->setToolTip(QStringLiteral("[Enter]で検索（ワイルドカード * ? が使えます)"));
    Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Enter=検索"), 130, 20);
    Label8->setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QString(), 130, 32);
    SpeedButton14 = makeButton(this, QStringLiteral("SpeedButton14"), kSearchCaption, 219, 24, 54, 41);
    // The update button starts disabled. The enableUpdate callback wired below turns it on once a
    // changed row is painted or the document reports a changed row.
    SpeedButton15 = makeButton(this, QStringLiteral("SpeedButton15"), QStringLiteral("更新"), 279, 24, 34, 41, false);
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("先頭一致"), 3, 48, 66, 17, false);
    CheckBox4 = makeCheckBox(this, QStringLiteral("CheckBox4"), QStringLiteral("a->A"), 78, 48, 46, 17, true);
    CheckBox8 = makeCheckBox(this, QStringLiteral("CheckBox8"), QStringLiteral("Enter=[↓]"), 3, 71, 86, 17, true);
    CheckBox5 = makeCheckBox(this, QStringLiteral("CheckBox5"), QStringLiteral("Enter=更新"), 95, 71, 93, 17, true);

    // One column, no fixed rows or columns, 20-pixel rows.
    StringGrid2 = new GridView(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setDocument(m_doc.grid, m_doc.marks);
    StringGrid2->setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid2->verticalHeader()->setDefaultSectionSize(20);
    StringGrid2->verticalHeader()->setMinimumSectionSize(20);
    StringGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    StringGrid2->setWordWrap(false);
    StringGrid2->setGeometry(0, 96, 316, 176);
    anchorToParent(StringGrid2, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    wire();
    // The listener is registered last, after every control exists, because showBusy touches them.
    m_busyListener = m_busy.addListener([this] { showBusy(); });
}

// The busy state and the document outlive the page. Removing the listener and clearing rowChanged
// stops both from calling into a destroyed page.
SearchPage::~SearchPage()
{
    m_busy.removeListener(m_busyListener);
    m_doc.rowChanged = nullptr;
}

void SearchPage::wire()
{
    guardedConnect(SpeedButton14, &QToolButton::clicked, this, &SearchPage::SpeedButton14Click);
    guardedConnect(SpeedButton15, &QToolButton::clicked, this, &SearchPage::SpeedButton15Click);
    guardedConnect(Edit3, &QLineEdit::returnPressed, this, &SearchPage::Edit3KeyPress);
    guardedConnect(CheckBox3, &QCheckBox::clicked, this, &SearchPage::CheckBox3Click);
    guardedConnect(CheckBox4, &QCheckBox::clicked, this, &SearchPage::CheckBox4Click);
    // Settings set CheckBox4 in code too; the case follows it either way.
    guardedConnect(CheckBox4, &QCheckBox::toggled, this, &SearchPage::setEdit3UpperCase);
    // textEdited fires only for user edits, not for setText, so replacing the text here does not
    // re-enter this handler. setText moves the cursor to the end, so the old position is put back.
    guardedConnect(Edit3, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_upperCase)
            return;
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = Edit3->cursorPosition();
            Edit3->setText(upper);
            Edit3->setCursorPosition(pos);
        }
    });

    // Every move of the current cell (user, Enter, undo) runs the click
    // handler once; centring the CAD view is a command too: not inside another.
    guardedConnect(StringGrid2, &GridView::currentCellChanged, this, [this] {
        if (!m_busy.busy())
            StringGrid2Click();
    });
    // The column and row where typing starts are handed to the document's grid through
    // StringGrid2GetEditText.
    StringGrid2->editStarted = [this](int col, int row) { guarded([&] { StringGrid2GetEditText(col, row); }); };
    // Checking isEnabled first avoids a setEnabled call on every repaint of a changed cell.
    auto enableUpdate = [this] {
        if (!SpeedButton15->isEnabled())
            SpeedButton15->setEnabled(true);
    };
    StringGrid2->cellDelegate()->changedPainted = enableUpdate;
    m_doc.rowChanged = enableUpdate;
    StringGrid2->keyDown = [this](QKeyEvent *e) {
        bool taken = true;   // a failing key is not handed on
        if (!m_busy.busy())  // no editing or writing while a command runs
            guarded([&] { taken = StringGrid2KeyDown(e->key(), e->modifiers()); });
        return taken;
    };
}

// While any command runs the page's commands are off and no row opens for
// typing; the page's own search keeps its button, which then aborts it,
// and the check boxes that abort it too.
void SearchPage::showBusy()
{
    const bool busy = m_busy.busy();
    if (m_busy.runsFor(CommandOwner::Search))
        m_look.show(busy, {SpeedButton15});
    else
        m_look.show(busy, {SpeedButton14, SpeedButton15, Edit3, CheckBox3, CheckBox4});
    StringGrid2->setEditingAllowed(!busy);
}

// Field order matches Settings: Sentou, UpperCase, Enter, AttEnterDown.
SearchPage::Settings SearchPage::settings() const
{
    return {CheckBox3->isChecked(), CheckBox4->isChecked(), CheckBox5->isChecked(), CheckBox8->isChecked()};
}

void SearchPage::applySettings(const Settings &s)
{
    CheckBox3->setChecked(s.Sentou);
    CheckBox4->setChecked(s.UpperCase);
    CheckBox5->setChecked(s.Enter);
    CheckBox8->setChecked(s.AttEnterDown);
    setEdit3UpperCase(s.UpperCase);  // also when the box kept its state
}

void SearchPage::setEdit3UpperCase(bool on)
{
    m_upperCase = on;
}

// The nearest QTabWidget ancestor decides: the page is active only when it is that tab widget's
// current widget. With no tab widget above, visibility decides.
bool SearchPage::isActivePage() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs->currentWidget() == this;
    return isVisible();
}

// Without a status bar, status text is dropped.
void SearchPage::setStatus(int panel, const QString &text)
{
    if (m_status)
        setStatusPanel(m_status, panel, text);
}

void SearchPage::SpeedButton14Click()
{
    // While the search runs this button is its abort; any other command
    // refuses a search.
    const bool aborting = SpeedButton14->text().contains(kAbortCaption);
    // The command claims the busy state for a search and converts to false when the busy state
    // refuses it. During an abort this page's search already holds the state, so a false command
    // does not stop the abort path.
    BusyState::Command command(m_busy, CommandOwner::Search);
    if (!command && !aborting)
        return;
    setStatus(0, QString());
    setStatus(1, QString());
    Edit3->setEnabled(false);
    if (aborting) {
        // The running search sees the cleared flag after its pump.
        m_busy.abort(CommandOwner::Search);
        PumpMessages();
        SpeedButton14->setText(kSearchCaption);
        Label7->setText(toQ(kIdlePatternLabel));
        Edit3->setEnabled(true);
        return;
    }
    SpeedButton14->setText(kAbortCaption);
    // idle runs on every exit from here, including an exception from the search, and restores the
    // search caption and the field.
    auto idle = qScopeGuard([this] {
        SpeedButton14->setText(kSearchCaption);
        Edit3->setEnabled(true);
    });
    // A failed search leaves no counts and no pattern behind.
    auto failed = qScopeGuard([this] {
        StringGrid2->setCurrentQuietly(0, 0);
        Label6->clear();
        Label7->setText(toQ(kIdlePatternLabel));
    });

    SearchUi ui;
    ui.label6 = [this](const std::u16string &s) { Label6->setText(toQ(s)); };
    ui.label7 = [this](const std::u16string &s) { Label7->setText(toQ(s)); };
    ui.pump = [] { PumpMessages(); };
    const SearchEnd end = m_doc.search(fromQ(Edit3->text()), CheckBox3->isChecked(), command.runFlag(), ui);
    // The search returned without throwing, so the failure cleanup is cancelled. An aborted or
    // no-CAD end still moves to the first cell but keeps the labels the search set.
    failed.dismiss();
    StringGrid2->setCurrentQuietly(0, 0);
    if (end != SearchEnd::Completed)
        return;
    if (m_doc.searchList.empty())
        setStatus(0, QString());
    // The command is still held here, so the currentCellChanged handler would skip the click. It
    // is called directly to show the first row and centre the CAD view on it.
    StringGrid2Click();
}

void SearchPage::Edit3KeyPress()
{
    SpeedButton14Click();
}

// Re-searches only on the active page with a non-empty pattern. applySettings uses setChecked,
// which emits no clicked signal, so loading settings starts no search.
void SearchPage::CheckBox3Click()
{
    if (isActivePage() && !Edit3->text().isEmpty())
        SpeedButton14Click();
}

// Only the flag changes: text already in Edit3 is not converted, only later edits are.
void SearchPage::CheckBox4Click()
{
    setEdit3UpperCase(CheckBox4->isChecked());
    CheckBox3Click();
}

// An unusable or empty row clears panel 0 and Label6 but leaves panel 1 showing the previous
// point.
void SearchPage::StringGrid2Click()
{
    const RowStatus s = DescribeRow(m_doc.searchList, m_doc.grid, m_doc.grid.currentRow());
    if (!s.usable) {
        setStatus(0, QString());
        Label6->clear();
        return;
    }
    Label6->setText(toQ(s.label6));
    setStatus(0, toQ(s.handle));
    setStatus(1, pointText(s.x, s.y));
    // Status fields are updated whether or not CAD is running; only the zoom needs it.
    if (cad::IsCadRunning())
        cad::ZoomToPoint(cad::AttachCad(), s.insPt, 3, false, 0.05);
}

void SearchPage::StringGrid2GetEditText(int col, int row)
{
    m_doc.grid.recordEditStart(col, row);
}

// Return and Enter are always taken: the grid's enterKey gets enterWrite as its write step and
// moves down or stays according to CheckBox8. Other keys are taken only when editKey says so.
bool SearchPage::StringGrid2KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const cells::EnterMove move = CheckBox8->isChecked() ? cells::EnterMove::Down : cells::EnterMove::Stay;
        StringGrid2->enterKey([this] { enterWrite(); }, move);
        return true;
    }
    return StringGrid2->editKey(key, modifiers);
}

// With CheckBox5 off, Enter never writes. Every outcome except Skipped refreshes the status,
// because a written text can move its insertion point and a locked row gets its cell reverted.
void SearchPage::enterWrite()
{
    if (!CheckBox5->isChecked())
        return;
    if (m_doc.writeCurrentRow() != RowWrite::Skipped)
        StringGrid2Click();
}

// When run.wrote is false, the button stays enabled for another try; the summary message is shown
// either way.
void SearchPage::SpeedButton15Click()
{
    if (m_busy.busy())
        return;
    // What is being typed is part of the rows to write.
    StringGrid2->closeEditor();
    const UpdateRun run = m_doc.update();
    if (run.wrote)
        SpeedButton15->setEnabled(false);
    ShowInformation(toQ(UpdateMessage(run.count)), this);
}
