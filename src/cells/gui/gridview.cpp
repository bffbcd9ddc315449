/*
 * Shows a GridDocument in a QTableView through a GridModel and a GridDelegate, and routes the
 * user's keys, clicks and drags to the document. The owner sets std::function callbacks on the
 * view, and the delegate passes editor key presses and editor openings on to them. The current
 * cell lives in both places. Document moves reach the view through currentMoved and
 * followDocument; view moves reach the document through viewCurrentChanged and setCurrentQuietly,
 * which does not announce, so the two never bounce. m_quiet is set around selectCells,
 * setCurrentQuietly and drag selections, so these emit no currentCellChanged.
 */
#include "cells/gui/gridview.h"

#include "cells/gui/gridmodel.h"

#include "ui/onelinefield.h"
#include "ui/qstr.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>

#include <algorithm>
#include <climits>

namespace {

cells::EditKey editKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Delete: return cells::EditKey::Delete;
    case Qt::Key_C: return cells::EditKey::C;
    case Qt::Key_X: return cells::EditKey::X;
    case Qt::Key_V: return cells::EditKey::V;
    default: return cells::EditKey::Other;
    }
}

// The lambdas reach the application clipboard when called, not when built.
cells::ClipboardIo systemClipboard()
{
    return {[] { return fromQ(QGuiApplication::clipboard()->text()); },
            [](const std::u16string &s) { QGuiApplication::clipboard()->setText(toQ(s)); }};
}

}  // namespace

// --- GridDelegate ---------------------------------------------------------------------

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // editStarted runs before the editor exists, so the cell still holds its old text when the
    // owner hears of it.
    if (editStarted)
        editStarted(index);
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    keepOneLine(qobject_cast<QLineEdit *>(editor));
    // The editor is remembered so that eventFilter can pick out key presses sent to it;
    // destroyEditor forgets it.
    m_editor = editor;
    return editor;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the remembered editor is forgotten, so destroying an older one leaves a newer one in
    // place.
    if (m_editor == editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The colour roles hold over the selection highlight too.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>()) {
        // A locked cell keeps its background when selected, and its selected text takes the normal
        // text colour so that it stays readable.
        option->palette.setColor(QPalette::Highlight, background.value<QColor>());
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    }
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QColor>()) {
        // The foreground also wins over the selection. For a hidden cell both colours equal the
        // background, so its text stays invisible whether selected or not.
        option->palette.setColor(QPalette::Text, foreground.value<QColor>());
        option->palette.setColor(QPalette::HighlightedText, foreground.value<QColor>());
    }
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // changedPainted is called after each paint of a changed cell, so it can run many times in one
    // repaint.
    if (changedPainted && index.data(GridModel::ChangedRole).toBool())
        changedPainted();
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // keyDown sees the open editor's key presses first, and true swallows the key. Otherwise the
    // delegate's default handling of Enter, Escape and Tab runs.
    if (event->type() == QEvent::KeyPress && object == m_editor.data() && keyDown
        && keyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- GridView -------------------------------------------------------------------------

GridView::GridView(QWidget *parent) : QTableView(parent), m_delegate(new GridDelegate(this))
{
    setItemDelegate(m_delegate);
    // The lambda reads the view's keyDown at call time, so the owner may set it after
    // construction; unset means the key is not handled.
    m_delegate->keyDown = [this](QKeyEvent *e) { return keyDown && keyDown(e); };
    m_delegate->editStarted = [this](const QModelIndex &i) {
        // Model indexes are turned into document cells before the owner hears of them.
        if (editStarted && m_model)
            editStarted(m_model->cellCol(i), m_model->cellRow(i));
    };
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Header clicks select by the grid's rule, not the view's own.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
}

void GridView::setDocument(cells::GridDocument &doc, const cells::CellMarks &marks)
{
    m_model = new GridModel(doc, marks, this);
    setModel(m_model);
    connect(m_model, &GridModel::currentMoved, this, &GridView::followDocument);
    // This is connected after setModel, which replaces the selection model that sends this signal.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { viewCurrentChanged(current); });
    // No painting while a refill changes the cells.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { setUpdatesEnabled(false); });
    // Painting comes back on when gridRefilled ends the reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { setUpdatesEnabled(true); });
}

cells::GridDocument &GridView::document() const
{
    return m_model->document();
}

void GridView::followDocument()
{
    const cells::GridDocument &doc = document();
    const QModelIndex i = m_model->indexOfCell(doc.currentCol(), doc.currentRow());
    // Fixed cells give an invalid index and are not followed, and the equality check keeps an
    // unchanged current cell from clearing the selection. setCurrentIndex comes back through
    // viewCurrentChanged, whose setCurrentQuietly does not announce again.
    if (i.isValid() && currentIndex() != i)
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

void GridView::viewCurrentChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    // This is done quietly, since the view already shows the move.
    document().setCurrentQuietly(m_model->cellCol(current), m_model->cellRow(current));
    // m_quiet is true for moves the code made itself, and those are not reported.
    if (!m_quiet)
        emit currentCellChanged();
}

void GridView::setEditingAllowed(bool allowed)
{
    if (allowed == m_allowed)
        return;
    // The triggers are saved on the way to NoEditTriggers and restored when editing is allowed
    // again. The early return on a repeated call keeps NoEditTriggers from overwriting the saved
    // value.
    if (!allowed)
        m_editTriggers = editTriggers();
    m_allowed = allowed;
    setEditTriggers(allowed ? m_editTriggers : QAbstractItemView::NoEditTriggers);
}

void GridView::closeEditor()
{
    if (QWidget *editor = openEditor()) {
        // commitData writes the editor's text into the cell through setData before closeEditor
        // closes it.
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::discardEditor()
{
    // Closing with RevertModelCache and no commit leaves the cell as it was before the edit.
    if (QWidget *editor = openEditor())
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

cells::Selection GridView::selection() const
{
    const QItemSelection s = selectionModel()->selection();
    // With nothing selected, the selection is the current cell, taken from the view or, when the
    // view has none, from the document.
    if (s.isEmpty()) {
        const cells::GridDocument &doc = document();
        const QModelIndex c = currentIndex();
        const int col = c.isValid() ? m_model->cellCol(c) : doc.currentCol();
        const int row = c.isValid() ? m_model->cellRow(c) : doc.currentRow();
        return {col, row, col, row};
    }
    // Takes the bounding rectangle of all ranges. Cells (1,1) to (2,2) plus cell (3,4) give left
    // 1, top 1, right 3, bottom 4.
    cells::Selection r{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange &range : s) {
        r.left = std::min(r.left, m_model->cellCol(range.topLeft()));
        r.top = std::min(r.top, m_model->cellRow(range.topLeft()));
        r.right = std::max(r.right, m_model->cellCol(range.bottomRight()));
        r.bottom = std::max(r.bottom, m_model->cellRow(range.bottomRight()));
    }
    return r;
}

void GridView::selectCells(int left, int top, int right, int bottom)
{
    const QModelIndex tl = m_model->indexOfCell(left, top), br = m_model->indexOfCell(right, bottom);
    // A corner in a fixed row or column gives an invalid index, and nothing is selected.
    if (!tl.isValid() || !br.isValid())
        return;
    m_quiet = true;
    auto reset = qScopeGuard([this] { m_quiet = false; });
    // The current index moves to the bottom-right corner without touching the selection, and
    // select then replaces the selection with the rectangle. m_quiet keeps both from emitting
    // currentCellChanged.
    selectionModel()->setCurrentIndex(br, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

void GridView::selectFixed(int col, int row)
{
    const cells::GridDocument &doc = document();
    const int firstCol = doc.fixedCols(), firstRow = doc.fixedRows();
    const int lastCol = doc.colCount() - 1, lastRow = doc.rowCount() - 1;
    // Take one fixed row and one fixed column. The corner selects all data cells, cell (3, 0)
    // selects column 3 from row 1 down, and cell (0, 4) selects row 4 from column 1 across. A data
    // cell selects nothing but still repaints.
    if (col < firstCol && row < firstRow)
        selectCells(firstCol, firstRow, lastCol, lastRow);
    else if (row < firstRow)
        selectCells(col, firstRow, col, lastRow);
    else if (col < firstCol)
        selectCells(firstCol, row, lastCol, row);
    viewport()->update();
}

void GridView::setCurrentQuietly(int col, int row)
{
    m_quiet = true;
    auto back = qScopeGuard([this] { m_quiet = false; });
    // The document moves first. followDocument then moves the view, and m_quiet keeps
    // viewCurrentChanged from reporting it.
    document().setCurrentQuietly(col, row);
    followDocument();
}

bool GridView::editKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Ctrl+Z is handled before the key mapping and even while the editor is open.
    if (ctrl && key == Qt::Key_Z) {
        // Undo restores the text before the edit; the editor's is dropped.
        discardEditor();
        document().undoLast();
        return true;
    }
    const cells::EditKey k = editKeyOf(key);
    // Letters count only with Ctrl, while Delete counts without it.
    if (k == cells::EditKey::Other || (!ctrl && k != cells::EditKey::Delete))
        return false;
    if (k == cells::EditKey::V && editing())
        return false;  // the open editor pastes into its own text
    const cells::Selection sel = selection();
    if (k == cells::EditKey::Delete && sel.single())
        return false;  // the editor deletes characters
    // The cell holds what is being typed before the grid works on it; a
    // copy leaves the editor open, a change of the cells closes it.
    if (QWidget *editor = openEditor()) {
        emit m_delegate->commitData(editor);
        // Only C keeps the editor open; X, V and Delete change cells, so the editor is closed
        // first.
        if (k != cells::EditKey::C)
            emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return document().editKeys(sel, k, ctrl, systemClipboard());
}

void GridView::enterKey(const std::function<void()> &write, cells::EnterMove move)
{
    if (!currentIndex().isValid())
        return;
    // This is read before closeEditor, which would otherwise make every Enter look like one from a
    // closed editor. The Down move depends on it.
    const bool wasEditing = editing();
    closeEditor();
    // write runs after the editor's text is committed, so it sees the cell's new text.
    if (write)
        write();
    // The move announces currentChanged, and followDocument updates the view's current index
    // before the editability check below reads it.
    document().moveOnEnter(move, wasEditing);
    // The grid's own Enter: a closed editor opens.
    if (!wasEditing && currentIndex().flags().testFlag(Qt::ItemIsEditable))
        edit(currentIndex());
}

cells::CellPos GridView::cellAt(const QPoint &pos) const
{
    // Left of or above the viewport lies the fixed column or row.
    const cells::GridDocument &doc = document();
    // Left of the viewport x is negative and the cell is column 0, the fixed one. Inside it,
    // columnAt gives a model column, which is shifted by the fixed count.
    const int col = pos.x() < 0 ? 0 : columnAt(pos.x()) + doc.fixedCols();
    const int row = pos.y() < 0 ? 0 : rowAt(pos.y()) + doc.fixedRows();
    // Inside the viewport but past the last column or row, columnAt or rowAt returns -1, which
    // lands in a fixed cell, and such points are no cell. With one fixed column, x beyond the last
    // column gives col 0 and so {-1, -1}.
    if ((pos.x() >= 0 && col < doc.fixedCols()) || (pos.y() >= 0 && row < doc.fixedRows()))
        return {-1, -1};
    return {col, row};
}

void GridView::dragPress(const QPoint &pos)
{
    cells::DragPress(m_drag, cellAt(pos), document().fixedCols(), document().fixedRows());
}

bool GridView::dragMove(const QPoint &pos)
{
    const cells::DragStep step = cells::DragMoveTo(m_drag, cellAt(pos), document().fixedCols(), document().fixedRows());
    // Uses the same quiet, current-then-select order as selectCells, with the anchor kept where
    // the press began.
    if (step.select) {
        const QModelIndex anchor = m_model->indexOfCell(step.anchor.col, step.anchor.row);
        const QModelIndex current = m_model->indexOfCell(step.current.col, step.current.row);
        if (anchor.isValid() && current.isValid()) {
            m_quiet = true;
            auto reset = qScopeGuard([this] { m_quiet = false; });
            selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            selectionModel()->select(QItemSelection(anchor, current), QItemSelectionModel::ClearAndSelect);
        }
        viewport()->update();
    }
    // handled tells the caller to skip the view's own drag handling while a drag runs.
    return step.handled;
}

void GridView::dragRelease()
{
    cells::DragRelease(m_drag);
    viewport()->update();
}

void GridView::fitColumnWidths(int margin)
{
    const QFontMetrics fm(font());
    const cells::GridDocument &doc = document();
    for (int col = 0; col < doc.colCount(); ++col) {
        int widest = 0;
        for (int row = 0; row < doc.rowCount(); ++row) {
            // Fixed cells are measured too, and empty texts are skipped.
            const std::u16string &text = doc.cells().cell(col, row).text;
            if (!text.empty())
                widest = std::max(widest, fm.horizontalAdvance(toQ(text)));
        }
        // A column without any text keeps its width.
        if (widest <= 0)
            continue;
        // Every fixed column sets the vertical header's width, so with several of them the last
        // one holding text decides.
        if (col < doc.fixedCols())
            verticalHeader()->setFixedWidth(widest + margin);
        else
            setColumnWidth(col - doc.fixedCols(), widest + margin);
    }
}

void GridView::selectAll()
{
    // Qt calls selectAll for Ctrl+A and for the corner button; cornerClicked, when set, replaces
    // the default.
    if (cornerClicked)
        cornerClicked();
    else
        QTableView::selectAll();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // keyDown gets each key first, and an unhandled key goes on to the table's own navigation and
    // editing.
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // A right press inside the selection of a grid with a menu keeps it and
    // the current cell, so the menu's tools act on what the user selected.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // The check uses the pressed cell before anything moves, and the matching release is swallowed
    // as well.
    m_keptForMenu = event->button() == Qt::RightButton && contextMenuPolicy() == Qt::CustomContextMenu
                    && pressed.isValid() && selectionModel()->isSelected(pressed);
    if (m_keptForMenu) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // mouseDown runs after the view has moved the current cell and the selection.
    if (mouseDown)
        mouseDown(event);
    // currentClicked fires for a left click on the cell that was current before and stayed
    // current, such as a second click on the same cell.
    if (event->button() == Qt::LeftButton && pressed.isValid() && pressed == before && currentIndex() == before
        && currentClicked)
        currentClicked();
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    // A true from mouseMove, such as during a running drag, keeps the view's own drag selection
    // from running.
    if (mouseMove && mouseMove(event))
        return;
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release of the kept right press is swallowed.
    if (m_keptForMenu && event->button() == Qt::RightButton) {
        m_keptForMenu = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    if (mouseUp)
        mouseUp(event);
}
