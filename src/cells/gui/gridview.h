#pragma once

#include "cells/cellgrid.h"
#include "cells/cellmarks.h"
#include "cells/griddocument.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class GridModel;
class QKeyEvent;
class QMouseEvent;

// Draws a grid cell from its colour roles, also over the selection
// highlight (a locked cell stays silver, a changed text red), keeps the
// in-place editor to one line and hands its keys to the view first.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    QWidget *openEditor() const { return m_editor.data(); }

    std::function<void(const QModelIndex &)> editStarted;  // before the editor takes the text
    std::function<void()> changedPainted;                  // a changed cell was drawn
    std::function<bool(QKeyEvent *)> keyDown;              // true: consumed

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QPointer<QWidget> m_editor;
};

// A string grid over a cells::GridDocument: keeps the view's current cell
// and the document's together, and owns the edit keys (Ctrl+Z, Delete,
// Ctrl+C, Ctrl+X, Ctrl+V), the selection and the clipboard. The page's
// handlers come in through the hooks.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // Shows `doc`; the model lives as long as the view.
    void setDocument(cells::GridDocument &doc, const cells::CellMarks &marks);
    GridModel *gridModel() const { return m_model; }
    cells::GridDocument &document() const;
    GridDelegate *cellDelegate() const { return m_delegate; }

    bool editing() const { return m_delegate->openEditor() != nullptr; }
    QWidget *openEditor() const { return m_delegate->openEditor(); }
    // While a command runs no cell opens for typing.
    void setEditingAllowed(bool allowed);
    // Puts the editor's text into the cell and closes it.
    void closeEditor();
    // Closes the editor without putting its text into the cell.
    void discardEditor();

    // The selected rectangle in cell coordinates (several ranges: the
    // rectangle around them); the current cell when nothing is selected.
    cells::Selection selection() const;
    // Selects the rectangle, anchor at top left and current cell at bottom
    // right, without the cell-selected behaviour.
    void selectCells(int left, int top, int right, int bottom);
    // A header cell's rule: the corner selects every data cell, a column
    // header its column, a row header its row.
    void selectFixed(int col, int row);
    // Makes the cell current without the cell-selected behaviour.
    void setCurrentQuietly(int col, int row);

    // Ctrl+Z and the edit keys on the selection; true when the key was taken.
    bool editKey(int key, Qt::KeyboardModifiers modifiers);
    // Enter: the editor's text goes into the cell, `write` runs, the
    // current cell moves by `move`; a closed editor opens on the cell.
    void enterKey(const std::function<void()> &write, cells::EnterMove move);

    // The cell (0 = a fixed header) under a viewport position, or {-1, -1}.
    cells::CellPos cellAt(const QPoint &pos) const;
    // The drag selection by the page's mouse handlers.
    cells::DragState &drag() { return m_drag; }
    void dragPress(const QPoint &pos);
    bool dragMove(const QPoint &pos);  // true: handled
    void dragRelease();

    // Each column as wide as its widest text plus `margin` (the fixed
    // column is the row header); empty columns keep their width.
    void fitColumnWidths(int margin);

    // Typed letters go to the editor, never to a search that would move
    // the current cell.
    void keyboardSearch(const QString &) override {}

    std::function<bool(QKeyEvent *)> keyDown;  // true: consumed
    std::function<void(int col, int row)> editStarted;
    std::function<void(QMouseEvent *)> mouseDown, mouseUp;
    std::function<bool(QMouseEvent *)> mouseMove;  // true: handled (a drag)
    std::function<void()> cornerClicked;
    // A left click on the cell that was current already.
    std::function<void()> currentClicked;

signals:
    // The current cell changed (user, Enter, undo), not quietly.
    void currentCellChanged();

public slots:
    void selectAll() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followDocument();
    void viewCurrentChanged(const QModelIndex &current);

    GridDelegate *m_delegate;
    GridModel *m_model = nullptr;
    cells::DragState m_drag;
    EditTriggers m_editTriggers;  // those in force when editing is allowed
    bool m_allowed = true;
    bool m_quiet = false;        // moves by program that run no cell-selected behaviour
    bool m_keptForMenu = false;  // the last right press left selection and current cell alone
};
