#include "cells/gui/gridmodel.h"

#include "attrgrid/records.h"
#include "search/searchdocument.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QTest>

// The one grid model under both tabs' marks: the model contract holds
// through edits, refills and record changes, and the roles say what the
// tab's records say.
class GridModelTest : public QObject {
    Q_OBJECT
private:
    static const QColor kRed, kSilver;

    // Two block references: EQ with NAME and RATING, EQN with NAME only.
    static void fillAttributes(AttrGridData &data)
    {
        cells::GridDocument::Refill refill(data.grid);
        data.attList = {{u"A1", u"P-1", {}, u"0"}, {u"A2", u"1kW", {}, u"0"}, {u"A3", u"P-2", {}, u"0"}};
        cells::CellMatrix &m = refill.cells();
        m.resize(3, 3);
        m.clear();
        m.setCellText(1, 0, u"名称");
        m.setCellText(2, 0, u"仕様");
        const struct {
            int col, row, ref;
        } cells[] = {{1, 1, 1}, {2, 1, 2}, {1, 2, 3}};
        for (const auto &c : cells) {
            m.setCellText(c.col, c.row, data.attList[std::size_t(c.ref - 1)].text);
            m.setRef(c.col, c.row, c.ref);
        }
        m.setCellText(0, 1, u"1");
        m.setCellText(0, 2, u"2");
        m.setCellText(2, 2, u"hidden");
    }

private slots:
    void attributeMarks()
    {
        AttrGridData data;
        const AttrMarks marks(data);
        GridModel model(data.grid, marks);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The reset begins before the cells change, as the contract wants.
        int rowsAtBegin = -1;
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { rowsAtBegin = model.rowCount(); });
        QCOMPARE(model.rowCount(), 4);  // the empty 5 x 5 grid before a fetch
        fillAttributes(data);
        QCOMPARE(rowsAtBegin, 4);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("仕様"));
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));

        const QModelIndex name = model.indexOfCell(1, 1), none = model.indexOfCell(2, 2);
        QCOMPARE(model.cellCol(none), 2);
        QCOMPARE(name.data(GridModel::ReferenceRole).toInt(), 1);
        QVERIFY(name.flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!none.flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(none.data(GridModel::LockedRole).toBool());
        QCOMPARE(none.data(Qt::BackgroundRole).value<QColor>(), kSilver);
        QCOMPARE(none.data(Qt::ForegroundRole).value<QColor>(), kSilver);  // its text stays unseen
        QCOMPARE(none.data().toString(), QStringLiteral("hidden"));

        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        QVERIFY(model.setData(name, QStringLiteral("P-1a")));
        QVERIFY(name.data(GridModel::ChangedRole).toBool());
        QCOMPARE(name.data(Qt::ForegroundRole).value<QColor>(), kRed);
        data.grid.setCellText(2, 0, u"RATING");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(headers.count(), 1);
        data.attList[0].text = u"P-1a";  // as a write-back leaves it
        data.grid.recordsChanged();
        QCOMPARE(changes.count(), 2);
        QVERIFY(!name.data(GridModel::ChangedRole).toBool());

        // Index checks: the root has no data, no flags and takes no text;
        // an index past the cells is none.
        QVERIFY(!model.data(QModelIndex()).isValid());
        QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x")));
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
        QVERIFY(!model.index(2, 0).isValid());
    }

    void resultMarks()
    {
        SearchDocument doc;
        GridModel model(doc.grid, doc.marks);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);
        doc.searchList.resize(3);
        doc.searchList[0].text = u"A";
        doc.searchList[1].text = u"B";
        doc.searchList[2].text = u"K";
        doc.searchList[2].locked = true;
        {
            cells::GridDocument::Refill refill(doc.grid);
            FillResultGrid(refill.cells(), doc.searchList);
        }
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.index(1, 0).data(GridModel::ReferenceRole).toInt(), 2);
        QVERIFY(model.index(2, 0).flags().testFlag(Qt::ItemIsEditable));  // locked rows are typed into too
        QCOMPARE(model.index(2, 0).data(Qt::BackgroundRole).value<QColor>(), kSilver);
        QVERIFY(!model.index(2, 0).data(Qt::ForegroundRole).isValid());  // shown, not hidden

        bool rowChanged = false;
        doc.rowChanged = [&] { rowChanged = true; };
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("B2")));
        QVERIFY(rowChanged);
        QVERIFY(model.index(1, 0).data(GridModel::ChangedRole).toBool());
        QVERIFY(model.setData(model.index(0, 0), QString()));  // an emptied cell shows its text again
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("A"));
        doc.showNothing();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data(GridModel::ReferenceRole).toInt(), 0);
    }
};

const QColor GridModelTest::kRed{255, 0, 0};
const QColor GridModelTest::kSilver{192, 192, 192};

QTEST_MAIN(GridModelTest)
#include "gridmodel_test.moc"
