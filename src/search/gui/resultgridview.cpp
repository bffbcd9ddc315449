/*
 * Sets up a table view and its item delegate so that edits, painting and key presses can be
 * observed through optional callbacks. The delegate colours cells from the model's LockedRole and
 * ChangedRole data. It reports the row an editor opens on and each paint of a changed cell. It
 * also offers key presses inside an editor to onKey first. The view hides both headers and fixes
 * rows at 20 pixels. It passes its own key presses to its onKey callback with a null editor before
 * the table's default handling.
 */
#include "search/gui/resultgridview.h"

#include "search/gui/resultgridmodel.h"

#include "ui/cellcolors.h"
#include "ui/onelinefield.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// The base class builds the editor. keepOneLine gets the result of a qobject_cast, which is null
// when the editor is not a QLineEdit. onEditStart is told the row before the editor is returned,
// so it runs when editing begins, not when it ends.
QWidget *ResultGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    keepOneLine(qobject_cast<QLineEdit *>(editor));
    if (onEditStart)
        onEditStart(index.row());
    return editor;
}

// Colours are set after the base class fills the option, so they override the style's palette.
// When a row is both locked and changed, the changed block runs last and HighlightedText ends up
// in the changed colour.
void ResultGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool locked = index.data(ResultGridModel::LockedRole).toBool();
    const bool changed = index.data(ResultGridModel::ChangedRole).toBool();
    // Over the selection highlight too: a locked row stays silver, a
    // changed row's text stays red.
    if (locked) {
        option->palette.setColor(QPalette::Highlight, cellcolors::locked);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    }
    if (changed) {
        option->palette.setColor(QPalette::Text, cellcolors::changed);
        option->palette.setColor(QPalette::HighlightedText, cellcolors::changed);
    }
}

// The callback runs after normal painting, once for every painted cell whose ChangedRole is true,
// so it can fire many times in one repaint.
void ResultGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (onChangedRowPainted && index.data(ResultGridModel::ChangedRole).toBool())
        onChangedRowPainted();
}

// Only key presses are offered to onKey, with the filtered object cast to QWidget as the editor. A
// true result swallows the event; anything else falls through to the base filter, which handles
// Tab, Enter and Escape for editors.
bool ResultGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && onKey) {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && onKey(static_cast<QKeyEvent *>(event), editor))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

ResultGridView::ResultGridView(QWidget *parent) : QTableView(parent)
{
    m_delegate = new ResultGridDelegate(this);
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();  // no fixed rows or columns
    verticalHeader()->hide();
    // Fixed resize mode with equal default and minimum sizes keeps every row exactly 20 pixels
    // high.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(20);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
}

// Returns the editor only while the view is in editing state, taking it as the widget on the
// current index; otherwise nullptr.
QWidget *ResultGridView::openEditor() const
{
    return state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) : nullptr;
}

// Committing before closing lets the typed text reach the model before the editor goes away.
// NoHint leaves the current cell where it is.
void ResultGridView::commitAndClose(QWidget *editor)
{
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ResultGridView::editCurrent()
{
    if (currentIndex().isValid())
        edit(currentIndex());
}

// onKey sees the key first with a null editor. When it returns true, the table neither moves nor
// starts an edit for that key.
void ResultGridView::keyPressEvent(QKeyEvent *event)
{
    if (onKey && onKey(event, nullptr)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
