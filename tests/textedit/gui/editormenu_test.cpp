/*
 * Tests the popup menu that EditorMenu builds for a TextEditTab. Each slot gets a fresh tab, popup
 * and the three tool dialogs from init and drives the menu's actions with trigger(). It then
 * checks the editor lines, the clipboard, the snapshot flag (undoFlag) and the busy state. A modal
 * dialog is answered by handing a lambda to during() before the trigger, so the lambda runs inside
 * that dialog's event loop. Message boxes never show: the sink set in initTestCase sends their
 * text to g_messages, and init clears it for each test.
 */
#include "textedit/gui/editormenu.h"

#include "textedit/gui/lineeditor.h"
#include "textedit/gui/textedittab.h"
#include "tools/gui/formkit.h"
#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"

#include "ui/fonts.h"
#include "ui/statuspanels.h"
#include "state/busystate.h"
#include "textedit/textdocument.h"
#include "ui/messages.h"
#include "support/messagecapture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
// Acts inside the next modal dialog's loop.
void during(const std::function<void()> &f)
{
    // A zero-delay timer runs only once control returns to an event loop, and a modal dialog's
    // exec() is the first loop to spin after trigger(), so f runs while the dialog is open; call
    // this before the trigger, or f waits for some later loop.
    QTimer::singleShot(0, f);
}
void click(QAbstractButton *b)
{
    // Sends a real press and release, so the button's clicked handlers run as they would for the
    // user, unlike setChecked or calling a slot directly.
    QTest::mouseClick(b, Qt::LeftButton);
}
}  // namespace

// The tab's document with the program's busy state, as the main window
// holds them.
struct TabState : TextDocument {
    // Passed to the tab as two references; cleanup destroys the tab with main before the next init
    // replaces this object.
    BusyState busy;
};

class EditorMenuTest : public QObject {
    Q_OBJECT
private:
    // The widgets below are children of main; the raw pointers are valid only from init until
    // cleanup resets main.
    std::unique_ptr<TabState> state;
    std::unique_ptr<QWidget> main;
    TextEditTab *tab = nullptr;
    LineEditor *ed = nullptr;
    QMenu *popup = nullptr;
    TTalvoTikanForm *tikan = nullptr;
    TTalvoKasanForm *kasan = nullptr;
    TTalvoRenbanForm *renban = nullptr;
    EditorMenu *menu = nullptr;

    void setLines(const QStringList &l) { ed->setLines(l); }
    QStringList lines() const { return ed->lines(); }
    // Selects lines [first, last] entirely, the break after the last one included.
    void selectWholeLines(int first, int last)
    {
        QTextCursor c(ed->document()->findBlockByNumber(first));
        c.setPosition(ed->document()->findBlockByNumber(last + 1).position(), QTextCursor::KeepAnchor);
        ed->setTextCursor(c);
    }
    void selectInLine(int line, int from, int to)
    {
        // Columns are added to the line's offset in the document, and `to` is exclusive:
        // selectInLine(0, 1, 3) on "abc" selects "bc".
        const int start = ed->document()->findBlockByNumber(line).position();
        QTextCursor c(ed->document());
        c.setPosition(start + from);
        c.setPosition(start + to, QTextCursor::KeepAnchor);
        ed->setTextCursor(c);
    }
    void openMenu()
    {
        // Showing and at once hiding the popup lets whatever the menu sets when shown, such as
        // enabled states, be in place before the checks read it.
        popup->popup(QPoint(0, 0));
        popup->hide();
    }
    void replace(QAction *command, const QString &search, const QString &replacement, bool ignoreCase)
    {
        // Fills search, replacement and the case box, then clicks Button1, which the tests use to
        // run the command; the lambda runs inside trigger(), so its captures are still alive.
        during([=, this] {
            tikan->Edit1->setText(search);
            tikan->Edit2->setText(replacement);
            tikan->CheckBox1->setChecked(ignoreCase);
            click(tikan->Button1);
        });
        // Returns only after the dialog has closed and the command has finished with the lines.
        command->trigger();
    }
    void add(QAction *command, QAbstractButton *radix, const QString &addend, bool fromEnd = true, int digits = 2)
    {
        during([=, this] {
            // The radix button comes first, then the direction: RadioButton2 acts on the last
            // number run of a line, RadioButton1 on the first ("A1B3" becomes "A2B3" with fromEnd
            // false).
            click(radix);
            (fromEnd ? kasan->RadioButton2 : kasan->RadioButton1)->setChecked(true);
            kasan->UpDown1->setPosition(digits);
            kasan->Edit1->setText(addend);
            click(kasan->Button1);
        });
        command->trigger();
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        // Set once for all slots: collect is a plain function, and init clears g_messages.
        setMessageSink(collect);
    }
    void init()
    {
        g_messages.clear();
        state = std::make_unique<TabState>();
        main = std::make_unique<QWidget>();
        auto *bar = new QStatusBar(main.get());
        addStatusPanels(bar);
        // The tab writes its counters into the panels that addStatusPanels put on this bar.
        tab = new TextEditTab(*state, state->busy, bar, main.get());
        ed = tab->editor;
        popup = new QMenu(main.get());
        // The about action is made here and handed to EditorMenu, which places it among its own
        // items (N25 follows N18's separator in itemsInOrder).
        QAction *about = popup->addAction(QStringLiteral("バージョン情報"));
        about->setObjectName(QStringLiteral("N25"));
        tikan = new TTalvoTikanForm(main.get());
        kasan = new TTalvoKasanForm(main.get());
        renban = new TTalvoRenbanForm(main.get());
        menu = new EditorMenu(*tab, popup, about, {tikan, kasan, renban}, main.get());
        main->resize(320, 400);
        tab->resize(316, 300);
        // Shown so that isVisible() on the dialogs and the focus-based key clicks behave as in
        // use.
        main->show();
    }
    // Deletes every child of main (tab, popup, menu and dialogs) before the next init builds new
    // ones.
    void cleanup() { main.reset(); }

    void itemsInOrder();
    void enabledRules();
    void clipboardCommands();
    void wholeTextConversionAndUndo();
    void selectionConversionKeepsItsLineBreaks();
    void submenuConversionsWriteLinesInPlace();
    void abortMidConversion();
    void replaceAllAndSelection();
    void additionInThreeRadixes();
    void serialInsertAndAppend();
    void badInputLosesNothing();
};

void EditorMenuTest::itemsInOrder()
{
    QStringList names;
    // A separator carries its own name here, so it shows as that name plus "-"; a submenu entry is
    // listed by its menu's objectName.
    for (QAction *a : popup->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName()) + (a->isSeparator() ? "-" : "");
    QCOMPARE(names.join(u' '), QStringLiteral("N20 N10 N11 N12 N9- N1 N2 N3- N4 N5 N22- N28 N29- N21 N6- N7 N8 "
                                              "N13- N14 N15 N16- N17 N18- N25 N30- N19"));
    QStringList sub;
    for (QAction *a : menu->N21->actions())
        sub << a->objectName();
    QCOMPARE(sub.join(u' '), QStringLiteral("N23 N24 N091 N092 N094 N093 AZ1 AZ2 N27 N26"));
    // The trailing blank in the caption is part of the expected text.
    QCOMPARE(menu->N28->text(), QStringLiteral("すべての半角 ( ) を全角に "));
    QCOMPARE(menu->N21->title(), QStringLiteral("その他のすべてを変換"));
    QCOMPARE(menu->AZ2->text(), QStringLiteral("全角アルファベット(A..Z)を半角に"));
}

void EditorMenuTest::enabledRules()
{
    openMenu();
    // With an empty editor both the selection commands and the whole-text commands are off.
    for (QAction *a :
         {menu->N1, menu->N4, menu->N7, menu->N14, menu->N2, menu->N5, menu->N8, menu->N10, menu->N11, menu->N15})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // These five stay enabled even with no text.
    for (QAction *a : {menu->N28, menu->N12, menu->N20, menu->N17, menu->N21->menuAction()})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

    setLines({QStringLiteral("ab"), QStringLiteral("cd")});
    openMenu();
    // Text with no selection enables the whole-text commands only.
    for (QAction *a : {menu->N1, menu->N4, menu->N7, menu->N14})
        QVERIFY(a->isEnabled());
    QVERIFY(!menu->N2->isEnabled());
    // A one-character selection is enough to enable the selection set.
    selectInLine(0, 0, 1);
    openMenu();
    for (QAction *a : {menu->N2, menu->N5, menu->N8, menu->N10, menu->N11, menu->N15})
        QVERIFY(a->isEnabled());
}

void EditorMenuTest::clipboardCommands()
{
    setLines({QStringLiteral("abc"), QStringLiteral("def")});
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    // Copy with nothing selected still writes to the clipboard: "keep" is replaced by an empty
    // string.
    QCOMPARE(QApplication::clipboard()->text(), QString());  // nothing selected
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    // Cut with no selection writes an empty clipboard as well and leaves both lines.
    QCOMPARE(lines(), (QStringList{QStringLiteral("abc"), QStringLiteral("def")}));

    selectInLine(0, 1, 3);
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bc"));
    QCOMPARE(lines().first(), QStringLiteral("a"));
    QVERIFY(!state->undoFlag);  // cut takes no snapshot

    selectInLine(1, 0, 2);
    menu->N11->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("de"));
    // The clipboard holds "de", so pasting over the selected "de" gives back "def".
    menu->N12->trigger();  // paste over the selection, after a snapshot
    QVERIFY(state->undoFlag);
    QCOMPARE(lines(), (QStringList{QStringLiteral("a"), QStringLiteral("def")}));
    // N20 removes every line: lineCount drops to 0.
    menu->N20->trigger();
    QCOMPARE(ed->lineCount(), 0);
    // The Undo button brings back the text N20 removed.
    click(tab->SpeedButton4);
    QCOMPARE(lines(), (QStringList{QStringLiteral("a"), QStringLiteral("def")}));
}

void EditorMenuTest::wholeTextConversionAndUndo()
{
    setLines({QStringLiteral("ab1"), QStringLiteral("f(x)+(y)")});
    // N1 turns the whole text full-width, parentheses and plus sign included.
    menu->N1->trigger();
    QCOMPARE(lines(), (QStringList{QStringLiteral("ａｂ１"), QStringLiteral("ｆ（ｘ）＋（ｙ）")}));
    QVERIFY(!ed->canUndo());  // the control's history was emptied
    // With the control's history empty, only the snapshot keeps Undo enabled.
    QVERIFY(tab->SpeedButton4->isEnabled());
    QVERIFY(!state->busy.busy() && !tab->SpeedButton5->isEnabled());
    click(tab->SpeedButton4);
    QCOMPARE(lines(), (QStringList{QStringLiteral("ab1"), QStringLiteral("f(x)+(y)")}));
    QVERIFY(!tab->SpeedButton4->isEnabled());

    // N28 converts only the parentheses; the letters and "+" stay half-width.
    menu->N28->trigger();
    QCOMPARE(lines().at(1), QStringLiteral("f（x）+（y）"));
    // N4 turns the whole text back to half-width.
    menu->N4->trigger();
    QCOMPARE(lines().at(1), QStringLiteral("f(x)+(y)"));
}

void EditorMenuTest::selectionConversionKeepsItsLineBreaks()
{
    setLines({QStringLiteral(" ab"), QStringLiteral("cd"), QStringLiteral("ef")});
    selectWholeLines(0, 1);
    QCOMPARE(ed->selectedText(), QStringLiteral(" ab\r\ncd\r\n"));
    menu->N2->trigger();
    // The final break and the blanks stay (converted, not trimmed): lines
    // still pair with their texts.
    QCOMPARE(lines(), (QStringList{QStringLiteral("\u3000ａｂ"), QStringLiteral("ｃｄ"), QStringLiteral("ef")}));
    QVERIFY(state->undoFlag);
    // Undo goes through the control first, then to the snapshot.
    QVERIFY(ed->canUndo());
    // The first click undoes through the control, and undoFlag stays set because the snapshot is
    // still held.
    click(tab->SpeedButton4);
    QCOMPARE(lines(), (QStringList{QStringLiteral(" ab"), QStringLiteral("cd"), QStringLiteral("ef")}));
    QVERIFY(state->undoFlag);
    ed->setLines({QStringLiteral("other")});
    // The restored lines are the originals, not the converted ones, so this click used the
    // snapshot.
    click(tab->SpeedButton4);
    QCOMPARE(lines(), (QStringList{QStringLiteral(" ab"), QStringLiteral("cd"), QStringLiteral("ef")}));

    selectInLine(2, 0, 1);
    // N5 on "e", which is already half-width, changes nothing.
    menu->N5->trigger();
    QCOMPARE(lines().at(2), QStringLiteral("ef"));
    selectWholeLines(0, 0);
    menu->N2->trigger();
    menu->N5->trigger();  // the selection was replaced: nothing selected now
    QCOMPARE(lines(), (QStringList{QStringLiteral("\u3000ａｂ"), QStringLiteral("cd"), QStringLiteral("ef")}));
}

void EditorMenuTest::submenuConversionsWriteLinesInPlace()
{
    setLines({QStringLiteral("ｱｲ"), QStringLiteral("12"), QStringLiteral("x")});
    // The caret sits on the third line (block 2); caretLine counts from 1, so it reads 3.
    ed->setTextCursor(QTextCursor(ed->document()->findBlockByNumber(2)));
    menu->N23->trigger();
    QCOMPARE(lines().at(0), QStringLiteral("アイ"));
    QCOMPARE(ed->caretLine(), 3);  // written in place: the caret stays
    // N091 converts the digits and AZ1 the letters, each in its own line.
    menu->N091->trigger();
    QCOMPARE(lines().at(1), QStringLiteral("１２"));
    menu->AZ1->trigger();
    QCOMPARE(lines().at(2), QStringLiteral("ｘ"));
    QVERIFY(state->undoFlag);
    menu->N26->trigger();  // no symbols: nothing changes
    QCOMPARE(lines(), (QStringList{QStringLiteral("アイ"), QStringLiteral("１２"), QStringLiteral("ｘ")}));
}

void EditorMenuTest::abortMidConversion()
{
    QStringList many;
    // Ten lines of "a", so the run can be stopped well before the end.
    for (int i = 0; i < 10; ++i)
        many << QStringLiteral("a");
    setLines(many);
    // 20 ms per clock read: the first pump comes after the second line;
    // it runs the pending click on "中止".
    std::chrono::steady_clock::time_point t{};
    // t is captured by reference and outlives the conversion, so every read of the clock sees it
    // 20 ms later.
    menu->setPacerClock([&t] { return t += std::chrono::milliseconds(20); });
    bool abortEnabled = false;
    bool commandsWhileRunning = true;
    // With tab as the context, the timer fires inside the first event pump of the running
    // conversion.
    QTimer::singleShot(0, tab, [&] {
        abortEnabled = tab->SpeedButton5->isEnabled();
        // No second command and no fetch from inside the pumps.
        openMenu();
        // Each of these must be disabled while the conversion runs.
        commandsWhileRunning = menu->N7->isEnabled() || menu->N25->isEnabled() || tab->SpeedButton1->isEnabled();
        click(tab->SpeedButton5);
    });
    int changes = 0;
    // Counts contentsChange signals. The setLines below gives the number that one whole
    // replacement fires, so the aborted conversion can be shown to commit its result in one
    // replacement.
    connect(ed->document(), &QTextDocument::contentsChange, this, [&] { ++changes; });
    setLines(many);
    const int oneReplacement = changes;
    changes = 0;
    menu->N1->trigger();
    QVERIFY(abortEnabled);
    QVERIFY(!commandsWhileRunning);
    openMenu();
    QVERIFY(menu->N7->isEnabled() && menu->N25->isEnabled() && tab->SpeedButton1->isEnabled());
    QStringList expected = many;
    // Only the two lines done before the abort are converted; the rest stay as they were.
    expected[0] = expected[1] = QStringLiteral("ａ");
    QCOMPARE(lines(), expected);
    QCOMPARE(changes, oneReplacement);
    QVERIFY(!state->busy.busy() && !tab->SpeedButton5->isEnabled());
    QVERIFY(!ed->isReadOnly());
}

void EditorMenuTest::replaceAllAndSelection()
{
    setLines({QStringLiteral("ABC abc"), QStringLiteral("Ґ ґ")});
    // With case ignored, both "ABC" and "abc" become "X".
    replace(menu->N7, QStringLiteral("abc"), QStringLiteral("X"), true);
    QCOMPARE(lines().at(0), QStringLiteral("X X"));
    // Ignoring case also folds non-ASCII letters: "Ґ" and "ґ" both become "-".
    replace(menu->N7, QStringLiteral("ґ"), QStringLiteral("-"), true);
    QCOMPARE(lines().at(1), QStringLiteral("- -"));
    replace(menu->N7, QStringLiteral("x"), QStringLiteral("y"), false);
    QCOMPARE(lines().at(0), QStringLiteral("X X"));

    // The dialog opens with the first line; the selection's first line
    // for the selection command, which matches case exactly.
    setLines({QStringLiteral("ABC abc"), QStringLiteral("abc")});
    QString prefilled;
    during([&] {
        prefilled = tikan->Edit1->text();
        // Rejecting leaves the text alone; the lambda only reads what the dialog was prefilled
        // with.
        tikan->reject();
    });
    menu->N7->trigger();
    QCOMPARE(prefilled, QStringLiteral("ABC abc"));
    selectWholeLines(0, 0);
    during([&] {
        prefilled = tikan->Edit1->text();
        tikan->Edit1->setText(QStringLiteral("abc"));
        tikan->Edit2->setText(QStringLiteral("X"));
        tikan->CheckBox1->setChecked(true);
        click(tikan->Button1);
    });
    menu->N8->trigger();
    QCOMPARE(prefilled, QStringLiteral("ABC abc"));
    QCOMPARE(lines(), (QStringList{QStringLiteral("ABC X"), QStringLiteral("abc")}));
    QVERIFY(tikan->CheckBox1->isChecked());  // kept for the next use
}

void EditorMenuTest::additionInThreeRadixes()
{
    setLines({QStringLiteral("SW-009"), QString(), QStringLiteral("  P7  "), QStringLiteral("A1B2"),
              QStringLiteral("１２")});
    // Decimal, last run, two digits: "SW-009" keeps its width as "SW-010", the blanks around "P7"
    // are dropped, the empty line stays empty, and the full-width "１２" is not touched.
    add(menu->N14, kasan->SpeedButton1, QStringLiteral("1"));
    QCOMPARE(lines(), (QStringList{QStringLiteral("SW-010"), QString(), QStringLiteral("P8"), QStringLiteral("A1B3"),
                                   QStringLiteral("１２")}));
    add(menu->N14, kasan->SpeedButton1, QStringLiteral("1"), false);
    QCOMPARE(lines().at(3), QStringLiteral("A2B3"));

    setLines({QStringLiteral("X0a"), QStringLiteral("FF"), QStringLiteral("G1"), QStringLiteral("A")});
    // Hexadecimal: "0a" plus 1 is written as "0B", "FF" grows to "100", "A" is padded to two
    // digits as "0B", and "G1" is left as it is.
    add(menu->N14, kasan->SpeedButton2, QStringLiteral("1"));
    QCOMPARE(lines(),
             (QStringList{QStringLiteral("X0B"), QStringLiteral("100"), QStringLiteral("G1"), QStringLiteral("0B")}));
    setLines({QStringLiteral("R07"), QStringLiteral("R08")});
    // Octal: "07" plus 1 carries to "10"; "R08" is left as it is.
    add(menu->N14, kasan->SpeedButton3, QStringLiteral("1"));
    QCOMPARE(lines(), (QStringList{QStringLiteral("R10"), QStringLiteral("R08")}));

    // Decimal sums keep the sign in front; octal ones have none to keep,
    // and a run beyond 32 bits cannot be added to: the command is refused
    // with the line named, and no line changes.
    const QStringList three{QStringLiteral("003"), QStringLiteral("R02"), QStringLiteral("N99999999999")};
    setLines(three);
    selectWholeLines(1, 1);
    g_messages.clear();
    add(menu->N15, kasan->SpeedButton3, QStringLiteral("-3"));
    QCOMPARE(lines(), three);
    QCOMPARE(g_messages, QStringList{QStringLiteral("2 行目の数値が 32 ビットの範囲外のため、加算を中止しました．")});
    g_messages.clear();
    add(menu->N14, kasan->SpeedButton1, QStringLiteral("-5"));
    QCOMPARE(lines(), three);
    QCOMPARE(g_messages, QStringList{QStringLiteral("3 行目の数値が 32 ビットの範囲外のため、加算を中止しました．")});
    selectWholeLines(0, 0);
    add(menu->N15, kasan->SpeedButton1, QStringLiteral("-5"));
    // 3 - 5 = -2, written with the sign in front and the three-digit width kept: "-002".
    QCOMPARE(lines().at(0), QStringLiteral("-002"));
    QVERIFY(!state->busy.busy() && !tab->SpeedButton5->isEnabled());
}

void EditorMenuTest::serialInsertAndAppend()
{
    setLines({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // The caret sits on the third line; Button3 inserts the series in front of it.
    ed->setTextCursor(QTextCursor(ed->document()->findBlockByNumber(2)));
    QString preview;
    during([&] {
        renban->Edit1->setText(QStringLiteral("sw-"));
        renban->Edit2->setText(QStringLiteral("01"));
        renban->Edit3->setText(QStringLiteral("a"));
        renban->Edit4->setText(QStringLiteral("3"));
        // Read after the fields are set, so it shows the preview they produce, upper-cased.
        preview = renban->StaticText1->text();
        click(renban->Button3);
    });
    menu->N17->trigger();
    QCOMPARE(preview, QStringLiteral("[ SW-01A ] ～ [ SW-03A ]"));
    QCOMPARE(lines().join(u' '), QStringLiteral("1 2 SW-01A SW-02A SW-03A 3 4 5"));
    QVERIFY(state->undoFlag);

    during([&] {
        // SpeedButton3 counts in octal here: three numbers from "06" are "06 07 10". Edit4 still
        // holds "3" from the first run, and Button1 appends them after the eight existing lines.
        click(renban->SpeedButton3);
        renban->Edit1->clear();
        renban->Edit2->setText(QStringLiteral("06"));
        renban->Edit3->clear();
        click(renban->Button1);
    });
    menu->N17->trigger();
    QCOMPARE(lines().mid(8).join(u' '), QStringLiteral("06 07 10"));

    // With the editor empty and no start number, the upper-cased prefix is repeated count times.
    ed->clearLines();
    during([&] {
        renban->Edit1->setText(QStringLiteral("abc"));
        renban->Edit2->clear();
        preview = renban->StaticText1->text();
        click(renban->Button1);
    });
    menu->N17->trigger();
    QCOMPARE(preview, QStringLiteral("[ ABC ] x 3"));
    QCOMPARE(lines().join(u' '), QStringLiteral("ABC ABC ABC"));
    click(tab->SpeedButton4);  // one undo step of the control
    QVERIFY(ed->toPlainText().isEmpty());
}

void EditorMenuTest::badInputLosesNothing()
{
    const QStringList text{QStringLiteral("a1"), QStringLiteral("b2")};
    setLines(text);
    // Empty search, cancel, non-number addend: nothing, quietly.
    replace(menu->N7, QString(), QStringLiteral("x"), true);
    during([&] { tikan->reject(); });
    menu->N7->trigger();
    // Neither a non-number nor an empty addend produces a message or a change.
    add(menu->N14, kasan->SpeedButton1, QStringLiteral("abc"));
    add(menu->N14, kasan->SpeedButton1, QString());
    QCOMPARE(lines(), text);
    QVERIFY(!state->undoFlag);
    QVERIFY(g_messages.isEmpty());

    // The serial dialog's errors keep it open, and the editor unchanged.
    struct Case {
        QAbstractButton *radix;
        QString start, count, message;
    };
    // An octal start "1A" is refused at "A", an empty start is refused as '', and a count above
    // 100000 is refused.
    const Case cases[] = {
        {renban->SpeedButton3, QStringLiteral("1A"), QStringLiteral("3"), QStringLiteral("'A' は整数ではありません")},
        {renban->SpeedButton1, QString(), QString(), QStringLiteral("'' は整数ではありません")},
        {renban->SpeedButton1, QStringLiteral("1"), QStringLiteral("2000000000"),
         QStringLiteral("作成数 2000000000 は多すぎます。100000 以下にしてください")},
    };
    for (const Case &c : cases) {
        bool stayedOpen = false;
        during([&] {
            click(c.radix);
            renban->Edit2->setText(c.start);
            renban->Edit4->setText(c.count);
            // Cleared here so that only the message from this click is checked.
            g_messages.clear();
            click(renban->Button1);
            // Read right after the click, while the dialog's loop is still running; reject() then
            // ends that loop so trigger() returns.
            stayedOpen = renban->isVisible();
            renban->reject();
        });
        menu->N17->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(g_messages.value(0), c.message);
        QCOMPARE(lines(), text);
    }

    // A count of 0 generates nothing and closes the dialog.
    during([&] {
        renban->Edit2->setText(QStringLiteral("1"));
        renban->Edit4->setText(QStringLiteral("0"));
        click(renban->Button1);
    });
    // With a count of 0, Button1 closes the dialog and the lines stay as they were.
    menu->N17->trigger();
    QVERIFY(!renban->isVisible());
    QCOMPARE(lines(), text);
}

QTEST_MAIN(EditorMenuTest)
#include "editormenu_test.moc"
