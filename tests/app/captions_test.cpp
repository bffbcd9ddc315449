// With the fonts this machine has, no caption of the pages or dialogs is
// cut: a control whose text is wider than its design size has grown, and
// growing has not run it into a neighbour or past its window's edge.

#include "app/mainform.h"

#include "app/targetcadform.h"
#include "textedit/gui/talvoattform.h"
#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"
#include "ui/captionfit.h"
#include "ui/fonts.h"
#include "ui/statuspanels.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Each test builds windows as the program does and asks clippedCaptions and crowdedControls for
// problems. Both return descriptions, so an empty list passes and the list becomes the failure
// message.
class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once, before any window is built, so every test measures with the same fonts.
    void initTestCase() { installFontSubstitutions(); }

    void mainWindowPages()
    {
        QTemporaryDir dir;
        TTalvoMainForm form(AppFiles::inDirectory(dir.path()));
        form.show();
        // Captions are measured only after the window has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList found;
        for (int i = 0; i < form.PageControl1->count(); ++i) {
            // Each page is made current before it is checked. The crowding check covers the whole
            // form each time, so one crowded control may be listed under several pages.
            form.PageControl1->setCurrentIndex(i);
            QWidget *page = form.PageControl1->widget(i);
            for (const QString &f : clippedCaptions(page) + crowdedControls(&form))
                found << page->objectName() + QStringLiteral(" ") + f;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    // The longest texts the pages write: the search tab's handle and point,
    // the text tab's caret and selected rows.
    void statusPanelsShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("panel0");
        QTest::addColumn<QString>("panel1");
        QTest::newRow("search: handle and point") << QStringLiteral("1A2F") << QStringLiteral("258.750, 1234.567");
        QTest::newRow("search: large negative point")
            << QStringLiteral("FFFFF") << QStringLiteral("-12345.678, -98765.432");
        QTest::newRow("text tab: caret and rows")
            << QStringLiteral("Row = 1234 / 5678 Col= 120") << QStringLiteral("selRows = 9999");
        // Empty texts are the case in which both panels must keep their 150 and 100 pixel widths,
        // checked below.
        QTest::newRow("attribute tab: empty") << QString() << QString();
    }

    void statusPanelsShowTheirWholeText()
    {
        QFETCH(QString, panel0);
        QFETCH(QString, panel1);
        QTemporaryDir dir;
        TTalvoMainForm form(AppFiles::inDirectory(dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setStatusPanel(form.StatusBar1, 0, panel0);
        setStatusPanel(form.StatusBar1, 1, panel1);
        // Runs pending events so that layout changes from the new texts apply before measuring.
        QCoreApplication::processEvents();
        const QStringList cut = clippedCaptions(form.StatusBar1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u' ')));
        const QStringList crowded = crowdedControls(form.StatusBar1);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QStringLiteral("; "))));
        if (panel0.isEmpty() && panel1.isEmpty()) {
            // Short texts keep the panels' own widths.
            QCOMPARE(form.StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel0"))->width(), 150);
            QCOMPARE(form.StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->width(), 100);
        }
    }

    void textToolAndTagListDialogs()
    {
        // The dialogs are checked without being shown.
        TTalvoTikanForm tikan;
        TTalvoKasanForm kasan;
        TTalvoRenbanForm renban;
        TTalvoAttForm att;
        for (QWidget *dialog : std::initializer_list<QWidget *>{&tikan, &kasan, &renban, &att}) {
            const QStringList cut = clippedCaptions(dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(dialog->objectName() + QStringLiteral(": ") + cut.join(u' ')));
            const QStringList crowded = crowdedControls(dialog);
            QVERIFY2(crowded.isEmpty(),
                     qPrintable(dialog->objectName() + QStringLiteral(": ") + crowded.join(QStringLiteral("; "))));
        }
    }

    void targetCadDialog()
    {
        // Both callbacks do nothing: the first returns an empty optional and the second ignores
        // its list.
        TTargetCADForm form([] { return std::optional<QStringList>(); }, [](const QStringList &) {});
        // FormShow is called directly in place of showing the dialog.
        form.FormShow();
        const QStringList cut = clippedCaptions(&form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u' ')));
        const QStringList crowded = crowdedControls(&form);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
