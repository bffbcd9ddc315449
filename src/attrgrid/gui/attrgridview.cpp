/*
 * Implements StringGrid1's table view and its item delegate. The delegate paints each cell from
 * the model's reference and changed roles, keeps the one open in-place editor in a guarded
 * pointer, and sends that editor's key presses to its keyDown hook. The view's constructor points
 * that hook at the view's own keyDown, so keys typed in the editor and keys on the grid reach the
 * same page routine. The view passes key and mouse events to its std::function hooks before or
 * after the base QTableView handling. commitEditor, discardEditor and closeEditor act on whichever
 * editor is open by emitting the delegate's signals, and do nothing when none is open.
 */
#include "attrgrid/gui/attrgridview.h"

#include "attrgrid/gui/attrgridmodel.h"
#include "ui/cellcolors.h"
#include "ui/onelinefield.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

void AttrGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A reference below 1 means the cell has no attribute. It is filled flat and returns early, so
    // neither its text nor a selection highlight is drawn.
    if (index.data(AttrGridModel::kRefRole).toInt() < 1) {
        painter->fillRect(option.rect, cellcolors::locked);
        return;
    }
    if (!index.data(AttrGridModel::kChangedRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the background and selection with the text removed, so the text can then be
    // drawn by hand in the changed colour. Drawing it through the style would use the palette's
    // text colour instead.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = option.widget;
    // Without a widget there is no style, so only the red text is painted.
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->save();
    // Clipping keeps long text inside its own cell. The rectangle below is inset 2 pixels on the
    // left only.
    painter->setClipRect(option.rect);
    painter->setFont(opt.font);
    painter->setPen(cellcolors::changed);
    const QRect r = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

QWidget *AttrGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // This runs before the base class builds the editor, and therefore before setEditorData fills
    // it, so the handler can still change the cell's text.
    if (editStarted)
        editStarted(index);
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    keepOneLine(qobject_cast<QLineEdit *>(editor));
    // The editor is held in a QPointer, so the pointer empties itself if the editor is deleted
    // elsewhere. destroyEditor also clears it.
    m_editor = editor;
    return editor;
}

void AttrGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the tracked editor clears the pointer, so destroying some other editor leaves the open
    // one known.
    if (m_editor == editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool AttrGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Only key presses on the tracked editor go to keyDown. A true result swallows the key before
    // the base filter can commit or close on Tab, Enter or Escape.
    if (event->type() == QEvent::KeyPress && object == m_editor.data() && keyDown
        && keyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

AttrGridView::AttrGridView(QWidget *parent) : QTableView(parent), m_delegate(new AttrGridDelegate(this))
{
    setItemDelegate(m_delegate);
    // The lambda reads the view's keyDown at each call, so the page can set or replace it after
    // construction.
    m_delegate->keyDown = [this](QKeyEvent *e) { return keyDown && keyDown(e); };
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    // Header clicks select by the page's rule, not the view's own.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    // Drag-enter on the headers is cut as well, so sweeping along a header does not extend a
    // selection either.
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
}

void AttrGridView::commitEditor()
{
    // commitData makes the delegate write the editor's text into the model, and the editor stays
    // open.
    if (QWidget *editor = m_delegate->openEditor())
        emit m_delegate->commitData(editor);
}

void AttrGridView::discardEditor()
{
    // The RevertModelCache hint closes the editor without any commitData, so the cell keeps its
    // old text.
    if (QWidget *editor = m_delegate->openEditor())
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void AttrGridView::closeEditor()
{
    if (QWidget *editor = m_delegate->openEditor()) {
        // The text is committed first, then the editor is closed with NoHint, so the current cell
        // does not move.
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QPoint AttrGridView::cellAt(const QPoint &pos) const
{
    // Left of or above the viewport lies the fixed column or row.
    int col = pos.x() < 0 ? 0 : columnAt(pos.x()) + 1;
    // For example, pos (-5, 30) with rowAt(30) == 1 gives {0, 2}. A position past the last column
    // makes columnAt return -1, so col is 0 with x >= 0, and the result is {-1, -1}.
    int row = pos.y() < 0 ? 0 : rowAt(pos.y()) + 1;
    if ((pos.x() >= 0 && col == 0) || (pos.y() >= 0 && row == 0))
        return {-1, -1};
    return {col, row};
}

void AttrGridView::selectAll()
{
    // The corner button calls selectAll, so the hook replaces selecting everything whenever it is
    // set.
    if (cornerClicked)
        cornerClicked();
    else
        QTableView::selectAll();
}

void AttrGridView::keyPressEvent(QKeyEvent *event)
{
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AttrGridView::mousePressEvent(QMouseEvent *event)
{
    // A right press inside the selection keeps it and the current cell, so
    // the context menu's tools act on what the user selected.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // The flag is kept until the matching release, which must also be swallowed.
    m_keptForMenu = event->button() == Qt::RightButton && pressed.isValid() && selectionModel()->isSelected(pressed);
    if (m_keptForMenu) {
        event->accept();
        return;
    }
    // The current cell is taken before the base handler moves it, to tell a click on the already
    // current cell from one that moves to a new cell.
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    if (mouseDown)
        mouseDown(event);
    // currentClicked fires only on a left press that hit the cell that was current both before and
    // after the base handling.
    if (event->button() == Qt::LeftButton && pressed.isValid() && pressed == before && currentIndex() == before
        && currentClicked)
        currentClicked();
}

void AttrGridView::mouseMoveEvent(QMouseEvent *event)
{
    // A true result means the page handled a drag, so the base drag selection is skipped.
    if (mouseMove && mouseMove(event))
        return;
    QTableView::mouseMoveEvent(event);
}

void AttrGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // This swallows the release that pairs with a kept right press, so the base class does not act
    // on it.
    if (m_keptForMenu && event->button() == Qt::RightButton) {
        m_keptForMenu = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // mouseUp runs after the base release, so it sees the selection as the release left it.
    if (mouseUp)
        mouseUp(event);
}
