/*
 * Presents a GridDocument as a Qt table model. The document's non-fixed cells are the items, its
 * first fixed row and column feed the headers, and CellMarks supply colours and editability. For
 * its whole life the model is registered as the document's listener, and it turns each
 * announcement into Qt signals. A refill becomes a model reset, a cell change becomes dataChanged
 * or headerDataChanged, and a records change becomes a whole-table dataChanged. Edits go back
 * through the document's setCellText, so their signal comes from the announcement, not from
 * setData.
 */
#include "cells/gui/gridmodel.h"

#include "ui/cellcolors.h"
#include "ui/qstr.h"

#include <algorithm>

GridModel::GridModel(cells::GridDocument &doc, const cells::CellMarks &marks, QObject *parent)
    : QAbstractTableModel(parent)
    , m_doc(doc)
    , m_marks(marks)
{
    m_doc.addListener(this);
}

GridModel::~GridModel()
{
    m_doc.removeListener(this);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // Clamped to 0, so a grid without data rows is an empty model rather than a negative count.
    return parent.isValid() ? 0 : std::max(m_doc.rowCount() - m_doc.fixedRows(), 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_doc.colCount() - m_doc.fixedCols(), 0);
}

QModelIndex GridModel::indexOfCell(int col, int row) const
{
    // A fixed cell maps to a negative row or column, for which index() returns an invalid index.
    return index(row - m_doc.fixedRows(), col - m_doc.fixedCols());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = cellCol(index), row = cellRow(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return toQ(m_doc.cellText(col, row));
    case ReferenceRole: return int(m_doc.ref(col, row));
    case ChangedRole: return m_marks.changed(col, row);
    case LockedRole: return m_marks.locked(col, row);
    // Locked cells get the silver background; all others leave the background to the style.
    case Qt::BackgroundRole: return m_marks.locked(col, row) ? QVariant(cellcolors::locked) : QVariant();
    case Qt::ForegroundRole:
        // A hidden text is drawn in the silver it stands on.
        if (m_marks.hidden(col, row))
            return cellcolors::locked;
        // The changed colour applies only to cells that are not hidden.
        return m_marks.changed(col, row) ? QVariant(cellcolors::changed) : QVariant();
    default: return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    // No dataChanged is emitted here, because the document announces the change and cellChanged
    // emits it. True is returned whatever the document did with the text.
    m_doc.setCellText(cellCol(index), cellRow(index), fromQ(value.toString()));
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Headers come from row 0 and column 0 only. With one fixed column, horizontal section 2 shows
    // cell (3, 0). Without fixed rows, the default numbering is shown.
    if (orientation == Qt::Horizontal && m_doc.fixedRows() > 0)
        return toQ(m_doc.cellText(section + m_doc.fixedCols(), 0));
    if (orientation == Qt::Vertical && m_doc.fixedCols() > 0)
        return toQ(m_doc.cellText(0, section + m_doc.fixedRows()));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    // The root asks too (the model tester does); only foreign indexes warn.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_marks.editable(cellCol(index), cellRow(index)))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::gridAboutToRefill()
{
    // The document announces this before the first cell changes, as a model reset requires.
    beginResetModel();
}

void GridModel::gridRefilled()
{
    endResetModel();
}

void GridModel::cellChanged(int col, int row)
{
    const int fc = m_doc.fixedCols(), fr = m_doc.fixedRows();
    // With one fixed row and one fixed column, cell (3, 0) refreshes horizontal section 2 and cell
    // (0, 4) refreshes vertical section 3. The corner cell (0, 0) is neither item nor section and
    // emits nothing.
    if (row < fr && col >= fc)
        emit headerDataChanged(Qt::Horizontal, col - fc, col - fc);
    else if (col < fc && row >= fr)
        emit headerDataChanged(Qt::Vertical, row - fr, row - fr);
    else if (col >= fc && row >= fr) {
        const QModelIndex i = indexOfCell(col, row);
        emit dataChanged(i, i);
    }
}

void GridModel::recordsChanged()
{
    // Every item is refreshed, since any mark may have changed. An empty table has no valid corner
    // indexes, hence the check.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::currentChanged()
{
    emit currentMoved();
}
