#pragma once

#include "cells/cellmarks.h"
#include "cells/griddocument.h"

#include <QAbstractTableModel>

// A grid document as a table model. The document's fixed rows and columns
// are the header sections: model index (r, c) is cell (c + fixed columns,
// r + fixed rows). Marks come from the tab's cells::CellMarks; the model
// follows the document's announcements (a refill is one reset).
class GridModel : public QAbstractTableModel, private cells::GridListener {
    Q_OBJECT
public:
    enum Role {
        ReferenceRole = Qt::UserRole,  // the cell's reference (attribute or record number)
        ChangedRole,
        LockedRole,
    };

    GridModel(cells::GridDocument &doc, const cells::CellMarks &marks, QObject *parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    cells::GridDocument &document() const { return m_doc; }
    QModelIndex indexOfCell(int col, int row) const;
    int cellCol(const QModelIndex &i) const { return i.column() + m_doc.fixedCols(); }
    int cellRow(const QModelIndex &i) const { return i.row() + m_doc.fixedRows(); }

signals:
    // The document moved its current cell.
    void currentMoved();

private:
    void gridAboutToRefill() override;
    void gridRefilled() override;
    void cellChanged(int col, int row) override;
    void recordsChanged() override;
    void currentChanged() override;

    cells::GridDocument &m_doc;
    const cells::CellMarks &m_marks;
};
