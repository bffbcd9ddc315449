// A line break pasted into a one-line field would split editor lines or a
// list file's entries: every line edit of the program keeps one line.

#include "app/mainform.h"

#include "app/targetcadform.h"
#include "textedit/gui/editormenu.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/gui/talvoattform.h"
#include "textedit/gui/textedittab.h"
#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"
#include "ui/messages.h"
#include "ui/onelinefield.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
void ignore(const QString &, const QString &)
{}
}  // namespace

class OneLineFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setMessageSink(ignore); }

    void theRuleOnInsertedText_data()
    {
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd") << QStringLiteral("ab");
        QTest::newRow("LF") << QStringLiteral("ab\ncd\n") << QStringLiteral("ab");
        QTest::newRow("CR") << QStringLiteral("ab\rcd") << QStringLiteral("ab");
        QTest::newRow("break first") << QStringLiteral("\r\nab") << QString();
        QTest::newRow("line separator") << QStringLiteral("ab\u2028cd") << QStringLiteral("ab");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
        QTest::newRow("controls") << QStringLiteral("a\u0001b\u007Fc\u0085d") << QStringLiteral("abc");
        QTest::newRow("Japanese") << QStringLiteral("機器\u3000名") << QStringLiteral("機器\u3000名");
    }
    void theRuleOnInsertedText()
    {
        QFETCH(QString, inserted);
        QFETCH(QString, kept);
        QCOMPARE(oneLineOf(inserted), kept);
    }

    // Every line edit of the window and of the five dialogs: a two-line
    // paste in the middle keeps its first line and the text around it.
    void aPastedTwoLineTextKeepsItsFirstLineInEveryField()
    {
        QTemporaryDir dir;
        TTalvoMainForm form(AppFiles::inDirectory(dir.path()));
        TTalvoTikanForm tikan;
        TTalvoKasanForm kasan;
        TTalvoRenbanForm renban;
        TTalvoAttForm att;
        TTargetCADForm target([] { return std::optional<QStringList>(); }, [](const QStringList &) {});
        form.setDialogs({&tikan, &kasan, &renban, &att});

        QStringList checked;
        for (QWidget *root : std::initializer_list<QWidget *>{&form, &tikan, &kasan, &renban, &att, &target}) {
            for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
                const QString name = root->objectName() + u'.'
                                     + (e->objectName().isEmpty() ? e->parent()->objectName() : e->objectName());
                e->setText(QStringLiteral("56"));
                e->setCursorPosition(1);
                QApplication::clipboard()->setText(QStringLiteral("12\r\n34"));
                e->paste();
                QVERIFY2(e->text() == QStringLiteral("5126"), qPrintable(name + u' ' + e->text()));
                QCOMPARE(e->cursorPosition(), 3);
                // Set by program the same way.
                e->setText(QStringLiteral("7\n8"));
                QVERIFY2(e->text() == QStringLiteral("7"), qPrintable(name));
                checked << name;
            }
        }
        // dX, dY, the search field, the tag box; replace, addition, serial
        // numbers, tag list and target CAD fields.
        for (const char *name :
             {"TalvoMainForm.Edit1", "TalvoMainForm.Edit2", "TalvoMainForm.Edit3", "TalvoMainForm.ComboBox1",
              "TalvoTikanForm.Edit1", "TalvoTikanForm.Edit2", "TalvoKasanForm.Edit1", "TalvoRenbanForm.Edit1",
              "TalvoRenbanForm.Edit3", "TalvoRenbanForm.Edit4", "TalvoAttForm.Edit1", "TalvoAttForm.Edit2",
              "TargetCADForm.Edit2"})
            QVERIFY2(checked.contains(QString::fromLatin1(name)), name);
    }

    // The fault as found: a replacement pasted with its line break split
    // every line it replaced in, and the lines no longer met their texts.
    void replacingWithAPastedLineBreakKeepsTheEditorsLines()
    {
        QTemporaryDir dir;
        TTalvoMainForm form(AppFiles::inDirectory(dir.path()));
        TTalvoTikanForm tikan;
        TTalvoKasanForm kasan;
        TTalvoRenbanForm renban;
        TTalvoAttForm att;
        form.setDialogs({&tikan, &kasan, &renban, &att});
        LineEditor *editor = form.textTab()->editor;
        editor->setLines({QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")});
        QTimer::singleShot(0, &tikan, [&] {
            tikan.Edit1->setText(QStringLiteral("A"));
            tikan.Edit2->clear();
            QApplication::clipboard()->setText(QStringLiteral("B\r\n"));
            tikan.Edit2->paste();
            tikan.Button1->click();
        });
        form.editorMenu()->N7Click();
        QCOMPARE(editor->lines(), (QStringList{QStringLiteral("B-1"), QStringLiteral("B-2"), QStringLiteral("B-3")}));
    }
};

QTEST_MAIN(OneLineFieldsTest)
#include "onelinefields_test.moc"
