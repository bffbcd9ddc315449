/*
 * Tests the text-edit tab against a scripted drawing host. Each slot gets a fresh HostBench (host,
 * recording window layer and drawing), a TabState, a status bar with panels, and the tab. A fetch
 * takes whatever ids are queued on the host's scripted picker before the click: SpeedButton1
 * fetches texts, and SpeedButton8 fetches the attributes whose tag is in ComboBox1. Lines are
 * written back with SpeedButton2 or Ctrl+Enter, and SpeedButton6 or Enter in the step fields
 * aligns them. Message boxes go to g_messages, and g_atMessage records state while a message
 * shows. The host's fault switches make named members fail, and the drawing's history steps count
 * what a command wrote.
 */
#include "support/hostfixture.h"
#include "support/messagecapture.h"

#include "ui/fonts.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/gui/textedittab.h"
#include "textedit/textdocument.h"
#include "textedit/textrules.h"

#include "state/busystate.h"

#include "ui/messages.h"
#include "ui/statuspanels.h"
#include "ui/qstr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
// Registered in initTestCase; the recording window layer logs actions on it as "minimise 77",
// "normal 77" and "top 77".
constexpr cad::WindowHandle kMainWindow = 77;

// A pick during which the user clicks around the tab, as the host's own
// pick loop lets them.
class ClickingPicker : public cadhost::Picker {
public:
    // Wraps another picker so a test can click around the tab while a pick is in progress.
    ClickingPicker(cadhost::Picker &inner, std::function<void()> clicks) : m_inner(inner), m_clicks(std::move(clicks))
    {}
    std::optional<std::vector<cadhost::EntityId>> selectOnScreen(const cadhost::SelectionFilter &filter) override
    {
        // The clicks run only inside the first pick and before it returns its selection; picks
        // counts every call, so a nested pick would show as 2.
        if (++picks == 1 && m_clicks)
            m_clicks();
        return m_inner.selectOnScreen(filter);
    }
    std::optional<cadhost::SubEntityPick> getSubEntity(const std::u16string &prompt) override
    {
        return m_inner.getSubEntity(prompt);
    }
    int picks = 0;

private:
    cadhost::Picker &m_inner;
    std::function<void()> m_clicks;
};
}  // namespace

// The tab's document with the program's busy state, as the main window
// holds them.
struct TabState : TextDocument {
    BusyState busy;
};

class TextEditTabTest : public QObject {
    Q_OBJECT
private:
    // cleanup resets tab before hb, so the tab never outlives the host it talks to.
    std::unique_ptr<HostBench> hb;
    std::unique_ptr<TabState> state;
    std::unique_ptr<QStatusBar> bar;
    std::unique_ptr<TextEditTab> tab;

    void pickTexts(std::vector<cadhost::EntityId> ids)
    {
        // The queued ids are taken by the pick that the button's fetch starts.
        hb->host.scriptedPicker().queueIds(std::move(ids));
        tab->SpeedButton1->click();
    }
    QStringList lines() const { return tab->editor->lines(); }
    void ctrlEnter() { QTest::keyClick(tab->editor, Qt::Key_Return, Qt::ControlModifier); }

    // Blocks "B" with one attribute "SENBAN", one reference per value.
    std::vector<cadhost::EntityId> senbanBlocks(const std::vector<std::u16string> &values)
    {
        // Each insert sits 10 units below the previous one, so top-to-bottom order follows values.
        cadhost::BlockDefinition blk;
        blk.name = u"B";
        blk.attributes = {{.tag = u"SENBAN", .prompt = u"", .defaultValue = u"", .point = {0, 0, 0}}};
        hb->d.addBlock(blk);
        std::vector<cadhost::EntityId> ids;
        for (std::size_t i = 0; i < values.size(); ++i)
            ids.push_back(hb->d.addInsert(
                {.block = u"B", .insertionPoint = {0, -10.0 * double(i), 0}, .attributes = {{u"SENBAN", values[i]}}}));
        return ids;
    }
    void pickAttributes(std::vector<cadhost::EntityId> ids)
    {
        // The part before the colon is the tag the fetch looks for (Label2 then shows "SENBAN =
        // ...").
        tab->ComboBox1->setEditText(QStringLiteral("SENBAN:線番"));
        // An empty list queues a cancelled pick rather than an empty selection.
        if (ids.empty())
            hb->host.scriptedPicker().queueCancel();
        else
            hb->host.scriptedPicker().queueIds(std::move(ids));
        tab->SpeedButton8->click();
    }
    std::u16string attributeOf(cadhost::EntityId insert) const
    {
        // The first attribute entity of the insert holds the value; at() throws if the insert has
        // none.
        return hb->entity(hb->entity(insert).attributes.at(0)).text;
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        setMessageSink(collect);
        cad::setMainWindowHandle(kMainWindow);
    }

    void init()
    {
        g_messages.clear();
        hb = std::make_unique<HostBench>();
        state = std::make_unique<TabState>();
        bar = std::make_unique<QStatusBar>();
        addStatusPanels(bar.get());
        tab = std::make_unique<TextEditTab>(*state, state->busy, bar.get());
    }

    void cleanup()
    {
        // A lambda left here would capture locals of a finished test.
        g_atMessage = nullptr;
        tab.reset();
        hb.reset();
    }

    void startsWithTheSpecifiedControls()
    {
        QCOMPARE(tab->findChild<QToolButton *>("SpeedButton2")->text(), QStringLiteral("更新(Ctrl+Enter)"));
        QVERIFY(!tab->SpeedButton2->isEnabled());
        QVERIFY(!tab->SpeedButton6->isEnabled());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        QVERIFY(!tab->SpeedButton4->isEnabled());
        QVERIFY(tab->CheckBox1->isChecked());
        QCOMPARE(tab->findChild<LineEditor *>("editor"), tab->editor);
        // The exact geometry inside the tab's default layout.
        QCOMPARE(tab->editor->geometry(), QRect(0, 98, 316, 174));
        // The step field takes no input-method text.
        QVERIFY(!tab->Edit1->testAttribute(Qt::WA_InputMethodEnabled));
        // At its place; wider only where this font needs it for the caption.
        QCOMPARE(tab->SpeedButton3->pos(), QPoint(139, 70));
        QVERIFY(tab->SpeedButton3->width() >= 74);
    }

    void textFetchExcludesLockedLayersAndProposesTheStep()
    {
        hb->d.addLayer(u"LOCK", 7, true);
        tab->editor->setLines({"old"});
        QStringList shownAtMessage;
        g_atMessage = [&] { shownAtMessage = lines(); };
        // Two of the five texts are on the locked layer.
        pickTexts({hb->text(u"a", 0, 50), hb->text(u"b", 0, 40, u"LOCK"), hb->text(u"c", 0, 30),
                   hb->text(u"d", 0, 20, u"LOCK"), hb->text(u"e", 0, 10)});
        QCOMPARE(lines(), (QStringList{"a", "c", "e"}));
        QCOMPARE(g_messages, QStringList{QStringLiteral("ロック画層のTEXT 2 個を除外しました.")});
        QCOMPARE(shownAtMessage, QStringList{"old"});  // told before the editor is filled
        // The kept texts a, c and e are at y 50, 30 and 10, so the proposed step is dX 0.00 and dY
        // -20.00.
        QCOMPARE(tab->Edit1->text(), QStringLiteral("0.00"));
        QCOMPARE(tab->Edit2->text(), QStringLiteral("-20.00"));
        QCOMPARE(tab->Edit1->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(tab->SpeedButton2->isEnabled());
        QVERIFY(tab->SpeedButton6->isEnabled());
        QVERIFY(!state->ATTmode);
        // The main window went down for the pick and came back.
        auto &log = hb->win.log;
        // The host's window layer logged the main window going down for the pick and coming back.
        QVERIFY(std::find(log.begin(), log.end(), "minimise 77") != log.end());
        QVERIFY(std::find(log.begin(), log.end(), "normal 77") != log.end());
    }

    void zeroStepIsRedWithItsMessage_data()
    {
        QTest::addColumn<double>("secondX");
        QTest::newRow("one text") << -1.0;
        // 0.004 apart rounds to 0.00 in two decimals, just like a single text.
        QTest::newRow("0.004 apart") << 0.004;
    }

    void zeroStepIsRedWithItsMessage()
    {
        QFETCH(double, secondX);
        std::vector<cadhost::EntityId> ids = {hb->text(u"a", 0, 0)};
        if (secondX >= 0)
            ids.push_back(hb->text(u"b", secondX, 0));
        tab->CheckBox1->setChecked(false);
        pickTexts(ids);
        QCOMPARE(tab->Edit1->text(), QStringLiteral("0.00"));
        QCOMPARE(tab->Edit2->text(), QStringLiteral("0.00"));
        QCOMPARE(tab->Edit2->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages[0].startsWith(QStringLiteral("dX, dY が 0 です．")));
        // Align is offered only when there are two texts, even though the step is zero.
        QCOMPARE(tab->SpeedButton6->isEnabled(), secondX >= 0);
    }

    void textWithTheCadClosedOnlyClearsTheFeedback()
    {
        tab->editor->setLines({"kept"});
        tab->Label1->setText("x");
        setStatusPanel(bar.get(), 0, QStringLiteral("p"));
        state->ATTmode = true;
        // With the host stopped, the fetch does nothing but clear the feedback.
        hb->host.stop();
        tab->SpeedButton1->click();
        QVERIFY(!state->ATTmode);
        QVERIFY(tab->Label1->text().isEmpty());
        QVERIFY(statusPanel(bar.get(), 0).isEmpty());
        QCOMPARE(lines(), QStringList{"kept"});
        QVERIFY(g_messages.isEmpty());
    }

    void aFailedFetchStillRestoresTheMainWindow()
    {
        tab->editor->setLines({"kept"});
        // Every use of the host's Layers member fails, so the fetch ends in an error.
        hb->host.faults().failMember(u"Layers");
        tab->SpeedButton1->click();
        QCOMPARE(g_messages.size(), 1);  // the default error report
        QCOMPARE(lines(), QStringList{"kept"});
        auto &log = hb->win.log;
        // Even after the failure, the last window action brings the main window to the top.
        QCOMPARE(log.back(), std::string("top 77"));
        QVERIFY(std::find(log.begin(), log.end(), "normal 77") != log.end());
    }

    void attributeFetchWithoutTheTag()
    {
        cadhost::BlockDefinition blk;
        blk.name = u"B";
        blk.attributes = {{.tag = u"NO", .prompt = u"", .defaultValue = u"", .point = {0, 0, 0}}};
        hb->d.addBlock(blk);
        std::vector<cadhost::EntityId> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(hb->d.addInsert({.block = u"B", .insertionPoint = {double(i), 0, 0}}));
        tab->editor->setLines({"old"});
        // Enabled by hand so the check below shows that the fetch disables it.
        tab->SpeedButton2->setEnabled(true);
        tab->ComboBox1->setEditText(QStringLiteral("SENBAN:線番"));
        hb->host.scriptedPicker().queueIds(ids);
        tab->SpeedButton8->click();
        QVERIFY(state->ATTmode);
        QCOMPARE(tab->editor->lineCount(), 0);
        // None of the 4 inserts has the tag: 0 of 4 found, and the editor is emptied.
        QCOMPARE(tab->Label2->text(), QStringLiteral("SENBAN = 0 / 4"));
        QVERIFY(!tab->SpeedButton2->isEnabled());
        QCOMPARE(tab->Edit1->text(), QStringLiteral("0.00"));
        QCOMPARE(tab->Edit1->palette().color(QPalette::Text), QColor(255, 0, 0));
        QVERIFY(g_messages.isEmpty());
    }

    void ctrlEnterWritesBackTypedJapaneseEvenWithTheButtonDisabled()
    {
        auto a = hb->text(u"a", 0, 10), b = hb->text(u"b", 0, 0);
        pickTexts({a, b});
        tab->SpeedButton2->setEnabled(false);
        tab->editor->moveCursor(QTextCursor::End);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本"));
        // A committed input-method string ends up in the last line as if typed.
        QApplication::sendEvent(tab->editor, &commit);
        QTest::keyClick(tab->editor, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(hb->entity(b).text, u"b日本");
        QCOMPARE(hb->entity(a).text, u"a");
        // Ctrl+Enter writes the lines back and adds no break to the editor.
        QCOMPARE(tab->editor->lineCount(), 2);  // no line break typed
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        QVERIFY(tab->Label2->isHidden());
        QVERIFY(!tab->SpeedButton3->isHidden());
        // The whole write-back is one history step.
        QCOMPARE(hb->d.history().steps().size(), std::size_t(1));
    }

    void aTypedTabIsNeverWrittenIntoTheDrawing()
    {
        auto a = hb->text(u"a", 0, 10), b = hb->text(u"b", 0, 0);
        pickTexts({a, b});
        QTest::keyClick(tab->editor, Qt::Key_End);
        QTest::keyClick(tab->editor, Qt::Key_X);
        QTest::keyClick(tab->editor, Qt::Key_Down);
        QTest::keyClick(tab->editor, Qt::Key_Tab);
        QCOMPARE(lines(), (QStringList{"ax", "b\t"}));
        ctrlEnter();
        QCOMPARE(g_messages,
                 QStringList{QStringLiteral("2 行目に制御文字 (TAB) が含まれているため、書き込みを中止しました．")});
        QCOMPARE(hb->entity(a).text, u"a");  // nothing of the command is written
        QCOMPARE(hb->entity(b).text, u"b");
        QVERIFY(hb->d.history().steps().empty());
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());

        // A step of 0, -10 is valid, so only the tab can be what stops the align.
        tab->Edit1->setText("0");
        tab->Edit2->setText("-10");
        tab->SpeedButton6->click();  // align writes lines too
        QCOMPARE(g_messages.size(), 2);
        QVERIFY(hb->d.history().steps().empty());

        // A tab alone on a text line is a blank line: its text is erased, nothing is sent.
        tab->editor->setLines({"ax", "\t"});
        ctrlEnter();
        QCOMPARE(g_messages.size(), 2);
        QCOMPARE(hb->entity(a).text, u"ax");
        QCOMPARE(hb->texts(), std::vector<std::u16string>{u"ax"});

        // An attribute receives even a blank line: a tab there is refused.
        const auto ids = senbanBlocks({u"1", u"2"});
        pickAttributes(ids);
        tab->editor->setLines({"\t", "2b"});
        ctrlEnter();
        QCOMPARE(g_messages.size(), 3);
        QCOMPARE(g_messages.last(),
                 QStringLiteral("1 行目に制御文字 (TAB) が含まれているため、書き込みを中止しました．"));
        QCOMPARE(attributeOf(ids[0]), u"1");
        QCOMPARE(attributeOf(ids[1]), u"2");
    }

    void whileWritingOnlyAbortActs()
    {
        pickTexts({hb->text(u"a", 0, 0)});
        // A step of -10 gives the four lines without a text a place below the first.
        tab->Edit2->setText("-10");
        tab->editor->setLines({"a", "b", "c", "d", "e"});
        bool readOnly = false, fetchEnabled = true, abortEnabled = false;
        // Fires inside the write-back's event pumps, while it is still running.
        QTimer::singleShot(0, tab.get(), [&] {
            readOnly = tab->editor->isReadOnly();
            fetchEnabled = tab->SpeedButton1->isEnabled();
            abortEnabled = tab->SpeedButton5->isEnabled();
            tab->SpeedButton1->click();  // ignored while busy
            tab->SpeedButton5->click();
        });
        tab->SpeedButton2->click();
        QVERIFY(readOnly);
        QVERIFY(!fetchEnabled);
        QVERIFY(abortEnabled);
        // The abort stopped the run before all 5 texts were made.
        QVERIFY(hb->texts().size() < 5);
        QVERIFY(!tab->editor->isReadOnly());
        QVERIFY(tab->SpeedButton1->isEnabled());
        QVERIFY(!state->busy.busy());
    }

    void enterInTheStepFieldsAligns()
    {
        tab->show();
        // Focus moves and key clicks need an active window.
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        auto a = hb->text(u"a", 0, 5), b = hb->text(u"b", 7, 5), c = hb->text(u"c", 30, 5);
        pickTexts({a, b, c});
        tab->Edit1->setFocus();
        tab->Edit1->setText("10");
        // Enter in dX moves focus to dY without aligning.
        QTest::keyClick(tab->Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tab->Edit2);
        tab->Edit2->setText("0");
        QTest::keyClick(tab->Edit2, Qt::Key_Return);
        QCOMPARE(hb->entity(b).insertionPoint, (cad::Point{10, 5, 0}));
        // The first text stays at x 0 and each next text is dX further along: 10, then 20.
        QCOMPARE(hb->entity(c).insertionPoint, (cad::Point{20, 5, 0}));
        QCOMPARE(QApplication::focusWidget(), tab->Edit2);
        QVERIFY(!state->busy.busy());
        // The align was one history step: a single undo puts c back at 30.
        QVERIFY(hb->d.undo());
        QCOMPARE(hb->entity(c).insertionPoint, (cad::Point{30, 5, 0}));
    }

    void writesRefuseWhileAnotherDrawingIsActive_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("更新") << "button";
        QTest::newRow("Ctrl+Enter") << "ctrlEnter";
        QTest::newRow("整列") << "align";
        QTest::newRow("Enter in dY") << "alignByEnter";
        QTest::newRow("ATTR write-back") << "attributes";
    }

    // Fetched from one drawing, another made active: every write-back and
    // align refuses with one message and writes into neither drawing,
    // though the other holds entities of the very same handles. With the
    // first drawing active again the same command writes.
    void writesRefuseWhileAnotherDrawingIsActive()
    {
        QFETCH(QString, how);
        tab->show();
        // In the attribute row, the fetch puts the tab in attribute mode, so the same button
        // writes attributes.
        const bool attributes = how == "attributes";
        // Both drawings built alike: their handles are the same.
        auto build = [&](cadhost::Drawing &d, const std::u16string &prefix) {
            std::vector<cadhost::EntityId> ids;
            if (attributes) {
                d.addBlock({.name = u"B", .attributes = {{.tag = u"SENBAN", .prompt = u"", .point = {0, 0, 0}}}});
                for (int i = 0; i < 3; ++i)
                    ids.push_back(d.addInsert({.block = u"B",
                                               .insertionPoint = {0, -10.0 * i, 0},
                                               .attributes = {{u"SENBAN", prefix + char16_t(u'1' + i)}}}));
            } else {
                for (int i = 0; i < 3; ++i)
                    ids.push_back(d.addText({.text = prefix + char16_t(u'1' + i), .insertionPoint = {7.0 * i, 5, 0}}));
            }
            return ids;
        };
        auto strings = [&](cadhost::Drawing &d, const std::vector<cadhost::EntityId> &ids) {
            std::vector<std::u16string> out;
            for (auto id : ids)
                out.push_back(attributes ? d.entity(d.entity(id)->attributes.at(0))->text : d.entity(id)->text);
            return out;
        };
        const auto mine = build(hb->d, u"a");
        if (attributes)
            pickAttributes(mine);
        else
            pickTexts(mine);
        // The fetch recorded the drawing it came from by name.
        QCOMPARE(state->textListDrawing.name, u"Drawing1.dwg");
        cadhost::Drawing &other = hb->host.addDrawing();
        const auto theirs = build(other, u"o");
        // Equal handles in both drawings, so a lookup by handle alone would find the wrong
        // entities.
        QCOMPARE(other.entity(theirs[1])->handle, hb->d.entity(mine[1])->handle);

        tab->editor->setLines({"X1", "X2", "X3"});
        tab->Edit1->setText("10");
        tab->Edit2->setText("0");
        auto run = [&] {
            if (how == "button")
                tab->SpeedButton2->click();
            else if (how == "ctrlEnter")
                ctrlEnter();
            else if (how == "align")
                tab->SpeedButton6->click();
            else if (how == "alignByEnter")
                QTest::keyClick(tab->Edit2, Qt::Key_Return);
            else
                tab->SpeedButton2->click();
        };
        g_messages.clear();
        run();
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages[0].startsWith(QStringLiteral("取得した図面とは別の図面がアクティブなため")));
        QVERIFY(g_messages[0].contains(QStringLiteral("Drawing2.dwg")));
        QCOMPARE(strings(hb->d, mine), (std::vector<std::u16string>{u"a1", u"a2", u"a3"}));
        QCOMPARE(strings(other, theirs), (std::vector<std::u16string>{u"o1", u"o2", u"o3"}));
        // Positions unchanged: the align rows moved nothing in either drawing.
        QCOMPARE(other.entity(theirs[1])->insertionPoint, hb->d.entity(mine[1])->insertionPoint);
        QVERIFY(hb->d.history().steps().empty());
        QVERIFY(other.history().steps().empty());
        // The refused command keeps all three records.
        QCOMPARE(state->textList.size(), std::size_t(3));
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->isBusy());

        // Makes the first drawing active again; the same command then goes through.
        hb->host.activate(0);
        g_messages.clear();
        run();
        QVERIFY(g_messages.isEmpty());
        QCOMPARE(strings(hb->d, mine), (std::vector<std::u16string>{u"X1", u"X2", u"X3"}));
        QCOMPARE(strings(other, theirs), (std::vector<std::u16string>{u"o1", u"o2", u"o3"}));
        QCOMPARE(hb->d.history().steps().size(), std::size_t(1));
    }

    void undoButtonUsesTheControlThenTheSnapshot()
    {
        tab->editor->setLines({"before"});
        // Takes a snapshot of the current lines.
        tab->UndoMark(true);
        tab->editor->setText(QStringLiteral("converted"));  // a whole-text tool empties the history
        QVERIFY(tab->SpeedButton4->isEnabled());
        tab->SpeedButton4->click();
        QCOMPARE(lines(), QStringList{"before"});
        QVERIFY(!tab->SpeedButton4->isEnabled());
        // Restoring the snapshot uses it up: the flag is cleared and the button goes off.
        QVERIFY(!state->undoFlag);

        tab->UndoMark(true);
        tab->editor->selectAll();
        tab->editor->replaceSelection(QStringLiteral("sel"));
        tab->SpeedButton4->click();  // undone through the control
        QCOMPARE(lines(), QStringList{"before"});
        // The snapshot is still held after the control's own undo.
        QVERIFY(state->undoFlag);
    }

    void statusLineCountsDataLinesAndSelectedRows()
    {
        QStringList twelve;
        for (int i = 0; i < 10; ++i)
            twelve << QString::number(i);
        // The empty line and the blank line at the end are not data lines: the count stays 10.
        twelve << ""
               << " ";
        tab->editor->setLines(twelve);
        tab->timerTick();
        QCOMPARE(tab->Label1->text(), QStringLiteral("取得データ数 = 10"));
        QCOMPARE(statusPanel(bar.get(), 0), QStringLiteral("Row = 1 / 10 Col= 1"));
        QCOMPARE(statusPanel(bar.get(), 1), QStringLiteral("selRows = 0"));
        QCOMPARE(state->iLineLast, 10);

        tab->editor->setLines({"a", QStringLiteral("\u3000")});
        tab->timerTick();
        // A line holding only an ideographic space counts as data, unlike the trailing " " above.
        QCOMPARE(state->iLineLast, 2);

        tab->editor->setLines({"abcdef", "ghijkl", "mnopqr"});
        // Each line is 6 characters plus a break, so lines start at offsets 0, 7 and 14.
        auto select = [&](int from, int to) {
            QTextCursor c(tab->editor->document());
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            tab->editor->setTextCursor(c);
            tab->timerTick();
            return statusPanel(bar.get(), 1);
        };
        QCOMPARE(select(1, 4), QStringLiteral("selRows = 1"));
        QCOMPARE(select(0, 14), QStringLiteral("selRows = 2"));
        QCOMPARE(select(3, 17), QStringLiteral("selRows = 3"));
    }

    void statusColourShowsLinesWithoutRecords()
    {
        state->textList.assign(4, Talvo{});
        tab->editor->setLines({"1", "2", "3", "4", "5"});
        const QColor window = tab->editor->backgroundColour();
        auto colourOnLine = [&](int line, bool attMode) {
            state->textListATTmode = attMode;
            QTextCursor c(tab->editor->document()->findBlockByNumber(line - 1));
            tab->editor->setTextCursor(c);
            tab->timerTick();
            return tab->editor->backgroundColour();
        };
        // A line without a record is yellow in attribute mode and light cyan in text mode.
        QCOMPARE(colourOnLine(5, true), QColor(255, 255, 0));
        QCOMPARE(colourOnLine(5, false), QColor(221, 255, 253));
        // Lines that have a record keep the editor's normal background.
        QCOMPARE(colourOnLine(4, true), window);
        QCOMPARE(colourOnLine(4, false), window);
        // Attribute records count themselves, not the lines.
        state->textListATTmode = true;
        tab->timerTick();
        QCOMPARE(state->iLineLast, 4);
        // The Undo button follows the control's history or a held snapshot.
        QTest::keyClicks(tab->editor, "x");
        tab->timerTick();
        // The control's own history enables Undo without a snapshot.
        QVERIFY(tab->SpeedButton4->isEnabled());
        tab->editor->setLines({"1"});
        tab->timerTick();
        // After setLines, with no snapshot held, Undo goes off.
        QVERIFY(!tab->SpeedButton4->isEnabled());
    }

    // --- Undo button ---------------------------------------------------------

    void undoButtonRestoresOnlyAHeldSnapshot()
    {
        pickTexts({hb->text(u"a", 0, 10), hb->text(u"b", 0, 0)});
        tab->editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(tab->editor, "x");
        tab->timerTick();
        QVERIFY(tab->SpeedButton4->isEnabled());
        // This click undoes through the control and removes the typed "x".
        tab->SpeedButton4->click();
        QCOMPARE(lines(), (QStringList{"a", "b"}));
        // The timer has not caught up yet: no snapshot, so nothing to restore.
        tab->SpeedButton4->click();
        QCOMPARE(lines(), (QStringList{"a", "b"}));
        ctrlEnter();
        // The unchanged lines write back as the same two texts.
        QCOMPARE(hb->texts(), (std::vector<std::u16string>{u"a", u"b"}));
        QCOMPARE(int(state->textList.size()), 2);
    }

    // --- Mode after a cancelled or failed fetch ------------------------------

    void cancelledTextPickKeepsAttributeRecordsInAttributeMode()
    {
        auto blocks = senbanBlocks({u"1", u"2"});
        pickAttributes(blocks);
        QCOMPARE(lines(), (QStringList{"1", "2"}));
        // The text pick is cancelled after an attribute fetch.
        hb->host.scriptedPicker().queueCancel();
        tab->SpeedButton1->click();
        QVERIFY(!state->ATTmode);  // as the command shows it
        QCOMPARE(lines(), (QStringList{"1", "2"}));
        g_messages.clear();
        tab->editor->setLines({"X", "2", "3"});
        ctrlEnter();
        QVERIFY(g_messages.isEmpty());
        QCOMPARE(attributeOf(blocks[0]), u"X");
        QCOMPARE(attributeOf(blocks[1]), u"2");
        // The records are still attribute records, so the third line, which has none, is not
        // written as a new text.
        QVERIFY(hb->texts().empty());
        QCOMPARE(int(state->textList.size()), 2);
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        // The line without a record shows the colour of attribute records.
        QTextCursor c(tab->editor->document()->findBlockByNumber(2));
        tab->editor->setTextCursor(c);
        tab->timerTick();
        QCOMPARE(tab->editor->backgroundColour(), QColor(255, 255, 0));
    }

    void failedAttributeFetchKeepsTextRecordsInTextMode()
    {
        auto a = hb->text(u"a", 0, 10), b = hb->text(u"b", 0, 0);
        pickTexts({a, b});
        auto blocks = senbanBlocks({u"1"});
        // Every use of HasAttributes fails, so the attribute fetch ends in an error.
        hb->host.faults().failMember(u"HasAttributes");
        g_messages.clear();
        pickAttributes(blocks);
        QCOMPARE(g_messages.size(), 1);  // the error report
        hb->host.faults().clear();
        // The mode shows attributes, yet the records left are the two texts.
        QVERIFY(state->ATTmode);
        QCOMPARE(lines(), (QStringList{"a", "b"}));
        tab->editor->setLines({"a", "b", "c"});
        ctrlEnter();
        QCOMPARE(hb->texts(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
        QCOMPARE(int(state->textList.size()), 3);
        // The new third text continues the step: a at 10 and b at 0 put it at 0, -10.
        QCOMPARE(cad::toPoint(state->textList[2].insPt), (cad::Point{0, -10, 0}));
    }

    // --- One-line editor ---------------------------------------------------------

    void oneEmptyLineIsALine()
    {
        pickAttributes(senbanBlocks({u""}));
        // One insert with an empty value still gives one line, counted as found.
        QCOMPARE(tab->editor->lineCount(), 1);
        QCOMPARE(tab->Label2->text(), QStringLiteral("SENBAN = 1 / 1"));

        pickTexts({hb->text(u"t", 0, 0)});
        tab->editor->selectAll();
        QTest::keyClick(tab->editor, Qt::Key_Delete);
        // Deleting all the text still leaves one empty line.
        QCOMPARE(tab->editor->lineCount(), 1);
        ctrlEnter();
        // The empty line erases the text, and no record is left.
        QVERIFY(hb->texts().empty());
        QVERIFY(state->textList.empty());
    }

    // --- Tag combo ---------------------------------------------------------------

    void enterInTheTagComboAddsNoItem()
    {
        tab->ComboBox1->addItems({QStringLiteral("NAME:機器名"), QStringLiteral("SENBAN:線番")});
        QLineEdit *edit = tab->ComboBox1->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, "TYPED");
        // Enter in the editable combo adds no item; the typed text stays current.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(tab->ComboBox1->count(), 2);
        QCOMPARE(tab->ComboBox1->findText(QStringLiteral("TYPED")), -1);
        QCOMPARE(tab->ComboBox1->currentText(), QStringLiteral("TYPED"));
    }

    // --- Abort mid-pass ------------------------------------------------------------

    void abortInTheFirstPassKeepsEveryTextPairedWithItsLine()
    {
        std::vector<cadhost::EntityId> ids;
        const std::u16string names[] = {u"a", u"b", u"c", u"d", u"e"};
        // Texts a to e, from y 40 down to 0.
        for (int i = 0; i < 5; ++i)
            ids.push_back(hb->text(names[i], 0, 40 - 10.0 * i));
        pickTexts(ids);
        tab->editor->setLines({"A", "B"});
        // Fires inside the first event pump of the write-back, which comes after the first record.
        QTimer::singleShot(0, tab.get(), [&] { tab->SpeedButton5->click(); });  // after the first record
        ctrlEnter();
        // Every record still names its own text: the one written, the ones
        // the pass never came to.
        const std::vector<std::u16string> expected = {u"A", u"b", u"c", u"d", u"e"};
        QCOMPARE(state->textList.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const cadhost::Entity *e = hb->byHandle(state->textList[i].sHnd);
            QVERIFY(e);
            // The records stay in pick order, each with its own entity.
            QCOMPARE(e->id, ids[i]);
            QCOMPARE(e->text, expected[i]);
        }
        // So a later write-back can still erase them.
        ctrlEnter();
        // The second run writes "B" into b and erases c, d and e; one record is left per line.
        QCOMPARE(hb->texts(), (std::vector<std::u16string>{u"A", u"B"}));
        QCOMPARE(state->textList.size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i)
            QCOMPARE(toQ(hb->byHandle(state->textList[i].sHnd)->text), lines()[qsizetype(i)]);
    }

    // --- Re-entrant picks -------------------------------------------------------------

    void noCommandStartsInsideAPick()
    {
        pickTexts({hb->text(u"a", 0, 10), hb->text(u"b", 0, 0)});
        QVERIFY(tab->SpeedButton2->isEnabled());
        const std::size_t steps = hb->d.history().steps().size();
        auto blocks = senbanBlocks({u"1"});
        // These clicks all come during the attribute pick and must each be ignored.
        ClickingPicker picker(hb->host.scriptedPicker(), [&] {
            tab->SpeedButton1->click();
            tab->SpeedButton8->click();
            tab->SpeedButton2->click();
            tab->SpeedButton6->click();
            ctrlEnter();
        });
        hb->host.setPicker(&picker);
        g_messages.clear();
        pickAttributes(blocks);
        hb->host.setPicker(nullptr);
        // Still one pick: none of the clicks started a nested one.
        QCOMPARE(picker.picks, 1);
        QVERIFY(g_messages.isEmpty());
        QCOMPARE(hb->d.history().steps().size(), steps);
        // Only the attribute fetch took effect: one line and one attribute record.
        QCOMPARE(lines(), QStringList{"1"});
        QVERIFY(isAttributeRecord(state->textList.at(0)));
        QVERIFY(tab->SpeedButton1->isEnabled());
        QVERIFY(!tab->isBusy());
    }

    // --- Error path -------------------------------------------------------------------

    void writeBackMessagesShowBeforeClosing()
    {
        pickTexts({hb->text(u"a", 0, 0)});  // one text: dX = dY = 0
        tab->editor->setLines({"a", "b"});
        bool groupOpen = false, running = false;
        std::size_t records = 0;
        g_atMessage = [&] {
            groupOpen = hb->d.history().groupOpen();
            running = state->busy.busy();
            records = state->textList.size();
        };
        g_messages.clear();
        ctrlEnter();
        // The second line needs the step, and it is zero.
        QCOMPARE(g_messages, QStringList{QStringLiteral("dX, dY が 0 のため、追加を中止しました．")});
        QVERIFY(groupOpen);
        QVERIFY(running);
        // When the message shows, the history group is still open, the run still busy, and only
        // the first line's record exists.
        QCOMPARE(records, std::size_t(1));
        // Afterwards the list holds two records, one for each line.
        QCOMPARE(state->textList.size(), std::size_t(2));
        QVERIFY(!state->busy.busy());
    }

    void errorsEndTheRunAndDisableAbort()
    {
        pickTexts({hb->text(u"a", 0, 0), hb->text(u"b", 0, -5)});
        tab->editor->setLines({"a", "b", "c"});
        bool groupOpen = false;
        std::size_t records = 0;
        g_atMessage = [&] {
            groupOpen = hb->d.history().groupOpen();
            records = state->textList.size();
        };
        // Every use of Copy fails; the third line is the first to need a copy.
        hb->host.faults().failMember(u"Copy");
        g_messages.clear();
        ctrlEnter();
        QCOMPARE(g_messages, QStringList{QStringLiteral("エラーのため、更新を中止しました．")});
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        QVERIFY(groupOpen);  // shown before Closing
        // Two records exist when the message shows, three afterwards.
        QCOMPARE(records, std::size_t(2));
        QVERIFY(!hb->d.history().groupOpen());
        QVERIFY(tab->Label2->isHidden());
        QCOMPARE(int(state->textList.size()), 3);

        // Align failing the same way.
        g_atMessage = nullptr;
        g_messages.clear();
        tab->editor->setLines({"a", "b", "c", "d"});
        // The fourth line needs a copy, so the align fails with its own message.
        tab->SpeedButton6->click();
        QCOMPARE(g_messages, QStringList{QStringLiteral("エラーのため、更新処理を中止しました．")});
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        hb->host.faults().clear();

        // An error that escapes the command goes to the error report.
        hb->host.faults().failMember(u"Regen");
        g_messages.clear();
        ctrlEnter();
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(!state->busy.busy());
        QVERIFY(!tab->SpeedButton5->isEnabled());
        QVERIFY(tab->SpeedButton1->isEnabled());
    }
};

QTEST_MAIN(TextEditTabTest)
#include "textedittab_test.moc"
