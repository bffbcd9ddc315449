// The crowding rules on small made-up forms: what counts as two controls
// running into each other, as leaving the window, as a button row off one
// line, and what settling a crowded caption does.

#include "ui/captionfit.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

namespace {

QToolButton *button(QWidget *parent, const char *name, QRect r)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("更新"));
    b->setGeometry(r);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, QRect r)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(r);
    return c;
}

}  // namespace

class CrowdingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    void findings_data()
    {
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        QTest::addColumn<QString>("finding");
        // Buttons of a row may abut or share a border line, as the layouts do.
        QTest::newRow("abutting") << QRect(3, 31, 48, 34) << QRect(51, 31, 50, 34) << QString();
        QTest::newRow("shared border") << QRect(6, 2, 49, 22) << QRect(6, 23, 49, 22) << QString();
        QTest::newRow("overlap") << QRect(58, 2, 113, 22) << QRect(163, 2, 44, 22) << QStringLiteral("A / B: overlap");
        QTest::newRow("past the edge") << QRect(10, 10, 40, 22) << QRect(280, 10, 50, 22)
                                       << QStringLiteral("B: outside its window");
        QTest::newRow("row off one line")
            << QRect(103, 31, 50, 34) << QRect(159, 43, 58, 22) << QStringLiteral("A / B: captions not on one line");
        QTest::newRow("row centred") << QRect(103, 31, 50, 34) << QRect(159, 37, 58, 22) << QString();
    }

    void findings()
    {
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        QFETCH(QString, finding);
        QWidget form;
        form.resize(316, 100);
        button(&form, "A", first);
        button(&form, "B", second);
        const QStringList found = crowdedControls(&form);
        QCOMPARE(found, finding.isEmpty() ? QStringList() : QStringList{finding});
    }

    // A check box counts as wide as its caption; an empty label as nothing.
    void checkBoxesByTheirCaption()
    {
        QWidget form;
        form.resize(316, 100);
        checkBox(&form, "Wide", QStringLiteral("a"), {3, 66, 200, 17});
        checkBox(&form, "Next", QStringLiteral("b"), {91, 66, 90, 17});
        QCOMPARE(crowdedControls(&form), QStringList());
    }

    // A caption that would run into its neighbour or out of the window
    // takes a smaller font and keeps its position.
    void settlingShrinksTheFontNotThePosition()
    {
        QWidget form;
        form.resize(316, 100);
        form.setFont(pixelFont(QStringLiteral("Tahoma"), 12));
        // Captions a little wider than their places, as with a wide font.
        auto *first = checkBox(&form, "First", QStringLiteral("Enter=[ ↓ ]  "), {3, 66, 82, 17});
        auto *second = checkBox(&form, "Second", QStringLiteral("Enter = 更新  "), {91, 66, 90, 17});
        auto *last = checkBox(&form, "Last", QStringLiteral("PAN (Zoom Center)  "), {187, 66, 126, 17});
        fitCaptions(&form);
        QCOMPARE(crowdedControls(&form), QStringList());
        QCOMPARE(clippedCaptions(&form), QStringList());
        for (QCheckBox *c : {first, second, last}) {
            QVERIFY2(c->font().pixelSize() < 12, qPrintable(c->objectName()));
            QVERIFY(c->font().pixelSize() >= 8);
        }
        QCOMPARE(second->pos(), QPoint(91, 66));
        QCOMPARE(last->pos(), QPoint(187, 66));
    }
};

QTEST_MAIN(CrowdingTest)
#include "crowding_test.moc"
