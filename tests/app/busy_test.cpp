// One command at a time in the whole program: long commands let window
// messages run, and whatever the user clicks meanwhile, on any tab, must
// neither start inside them nor stop them, except their own abort button.

#include "app/mainform.h"
#include "attrgrid/attrhost.h"
#include "support/messagecapture.h"

#include "cells/gui/gridmodel.h"
#include "attrgrid/gui/attrgridpage.h"
#include "cells/gui/gridview.h"
#include "search/gui/searchpage.h"
#include "textedit/gui/editormenu.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/gui/talvoattform.h"
#include "textedit/gui/textedittab.h"
#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"
#include "ui/messages.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <memory>

class BusyTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AttrHost> h;
    std::unique_ptr<TTalvoMainForm> form;
    TTalvoTikanForm *tikan = nullptr;
    TTalvoKasanForm *kasan = nullptr;
    TTalvoRenbanForm *renban = nullptr;
    TTalvoAttForm *att = nullptr;
    std::vector<cadhost::EntityId> blocks;

    TextEditTab *tab() const { return form->textTab(); }
    AttrGridPage *grid() const { return form->attrPage(); }
    SearchPage *search() const { return form->searchPage(); }
    EditorMenu *menu() const { return form->editorMenu(); }
    int selects() const { return h->host.callCount(u"Select"); }
    int picks() const { return h->host.scriptedPicker().selectOnScreenCount(); }

    // A grid fetch of the three block references; `meanwhile` runs at the
    // fetch's first message pump, as a click of the user would.
    void fetchGrid(const std::function<void()> &meanwhile)
    {
        bool ran = false;
        QTimer::singleShot(0, grid(), [&] {
            ran = true;
            QVERIFY(grid()->fetching());
            meanwhile();
        });
        h->host.scriptedPicker().queueIds(blocks);
        grid()->SpeedButton10->click();
        QVERIFY(ran);
    }
    // "すべて全角に" over twenty lines, pumping after every other line.
    void convertAll(const std::function<void()> &meanwhile)
    {
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << QStringLiteral("a");
        tab()->editor->setLines(lines);
        auto t = std::make_shared<std::chrono::steady_clock::time_point>();
        menu()->setPacerClock([t] { return *t += std::chrono::milliseconds(20); });
        bool ran = false;
        QTimer::singleShot(0, tab(), [&] {
            ran = true;
            QVERIFY(tab()->SpeedButton5->isEnabled());
            meanwhile();
        });
        menu()->N1Click();
        QVERIFY(ran);
    }
    int convertedLines() const { return int(tab()->editor->lines().count(QStringLiteral("ａ"))); }
    // A search of every TEXT; `meanwhile` runs at its first pump.
    void searchAll(const std::function<void()> &meanwhile)
    {
        bool ran = false;
        QTimer::singleShot(0, search(), [&] {
            ran = true;
            meanwhile();
        });
        search()->Edit3->clear();
        search()->SpeedButton14->click();
        QVERIFY(ran);
    }

private slots:
    void initTestCase() { setMessageSink(collect); }

    void init()
    {
        g_messages.clear();
        dir = std::make_unique<QTemporaryDir>();
        h = std::make_unique<AttrHost>();
        h->block(u"EQ", {{u"NAME", u"名称"}});
        for (int i = 0; i < 3; ++i)
            blocks.push_back(h->insert(u"EQ", 0, 30.0 - 10 * i, {{u"NAME", u"P-" + std::u16string(1, u'1' + i)}}));
        for (int i = 0; i < 5; ++i)
            h->d.addText({.text = u"T" + std::u16string(1, u'0' + i), .insertionPoint = {50, double(i), 0}});
        form = std::make_unique<TTalvoMainForm>(AppFiles::inDirectory(dir->path()));
        tikan = new TTalvoTikanForm(form.get());
        kasan = new TTalvoKasanForm(form.get());
        renban = new TTalvoRenbanForm(form.get());
        att = new TTalvoAttForm(form.get());
        form->setDialogs({tikan, kasan, renban, att});
        grid()->ComboBox2->clear();
        grid()->ComboBox2->addItem(QStringLiteral("機器,NAME"));
    }

    void cleanup()
    {
        form.reset();
        h.reset();
        blocks.clear();
    }

    // The grid's fetch speaks for the text tab's attribute mode and empties
    // its labels, yet leaves the text tab's records and their kind alone.
    void aGridFetchTellsTheTextTabThroughTheMainWindow()
    {
        TextDocument &text = form->textDocument();
        text.textList.assign(2, Talvo{});
        text.textListATTmode = false;
        tab()->Label1->setText(QStringLiteral("x"));
        tab()->Label2->setText(QStringLiteral("y"));
        fetchGrid([] {});
        QVERIFY(text.ATTmode);
        QVERIFY(!text.textListATTmode);
        QCOMPARE(text.textList.size(), std::size_t(2));
        QVERIFY(tab()->Label1->text().isEmpty());
        QVERIFY(tab()->Label2->text().isEmpty());
    }

    // The search empties "SSTEMP", the set the fetch reads its items from.
    void aSearchInsideAGridFetchIsRefused()
    {
        bool searchOff = false, fieldOff = false;
        fetchGrid([&] {
            searchOff = !search()->SpeedButton14->isEnabled();
            fieldOff = !search()->Edit3->isEnabled();
            search()->SpeedButton14Click();  // as Enter in the field would
            search()->CheckBox3Click();
            search()->Edit3KeyPress();
        });
        QVERIFY(searchOff);
        QVERIFY(fieldOff);
        QCOMPARE(selects(), 0);
        QCOMPARE(int(form->attrData().blkList.size()), 3);
        QCOMPARE(form->attrData().grid.cellText(1, 3), std::u16string(u"P-3"));
        QVERIFY(search()->SpeedButton14->isEnabled());
        QVERIFY(search()->Edit3->isEnabled());
        QVERIFY(g_messages.isEmpty());
    }

    // Neither tab runs the other's commands from inside its own.
    void editorCommandsAndGridFetchRefuseEachOther()
    {
        tab()->editor->setLines({QStringLiteral("ab")});
        bool menuOff = false, fetchOff = false, textOff = false;
        fetchGrid([&] {
            menu()->PopupMenu1Popup();
            menuOff = !menu()->N1->isEnabled() && !menu()->N14->isEnabled() && !menu()->N17->isEnabled();
            textOff = !tab()->SpeedButton1->isEnabled() && tab()->editor->isReadOnly();
            menu()->N1Click();
            tab()->editorCtrlEnter();
            tab()->SpeedButton1Click();
        });
        QVERIFY(menuOff);
        QVERIFY(textOff);
        QCOMPARE(tab()->editor->lines(), QStringList{QStringLiteral("ab")});
        QCOMPARE(int(form->attrData().blkList.size()), 3);  // the fetch ran to its end
        QCOMPARE(h->host.callCount(u"StartUndoMark"), 0);
        QVERIFY(!tab()->editor->isReadOnly());

        const int picked = picks();
        convertAll([&] {
            fetchOff = !grid()->SpeedButton10->isEnabled();
            grid()->SpeedButton10Click();
            search()->SpeedButton14Click();
        });
        QVERIFY(fetchOff);
        QCOMPARE(picks(), picked);
        QCOMPARE(selects(), 0);
        QCOMPARE(convertedLines(), 20);  // not cut off by the end of another command
        QVERIFY(grid()->SpeedButton10->isEnabled());
    }

    // Enter in the search grid writes its row, Ctrl+Enter in the editor
    // writes the lines: keys are commands too.
    void shortcutsInsideAGridFetchWriteNothing()
    {
        searchAll([] {});
        QCOMPARE(int(form->searchDocument().searchList.size()), 5);
        QAbstractItemModel *results = search()->StringGrid2->model();
        QVERIFY(results->setData(results->index(0, 0), QStringLiteral("X0")));
        search()->CheckBox5->setChecked(true);  // Enter=更新
        tab()->editor->setLines({QStringLiteral("typed")});
        fetchGrid([&] {
            search()->StringGrid2->setFocus();
            QTest::keyClick(search()->StringGrid2, Qt::Key_Return);
            QTest::keyClick(tab()->editor, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClick(grid()->StringGrid1, Qt::Key_Z, Qt::ControlModifier);
        });
        QCOMPARE(int(form->attrData().blkList.size()), 3);
        QCOMPARE(h->host.callCount(u"StartUndoMark"), 0);
        for (const cadhost::EntityId id : h->d.modelSpace())
            QVERIFY(h->d.entity(id)->text != u"X0" && h->d.entity(id)->text != u"typed");
        QCOMPARE(tab()->editor->lines(), QStringList{QStringLiteral("typed")});
    }

    void eachAbortStopsOnlyItsOwnCommand()
    {
        // The grid's fetch: the other tabs' aborts pass it by.
        fetchGrid([&] {
            tab()->SpeedButton5Click();
            search()->SpeedButton14Click();
        });
        QCOMPARE(int(form->attrData().blkList.size()), 3);

        // The editor's conversion: the grid's abort passes it by, its own stops it.
        convertAll([&] { grid()->SpeedButton12Click(); });
        QCOMPARE(convertedLines(), 20);
        convertAll([&] { tab()->SpeedButton5Click(); });
        QVERIFY(convertedLines() < 20);
        QVERIFY(convertedLines() > 0);

        // The search: it keeps its button as its abort; the others pass it by.
        bool ownAbortOn = false;
        searchAll([&] {
            ownAbortOn = search()->SpeedButton14->isEnabled();
            tab()->SpeedButton5Click();
            grid()->SpeedButton12Click();
        });
        QVERIFY(ownAbortOn);
        QCOMPARE(int(form->searchDocument().searchList.size()), 5);
        searchAll([&] { search()->SpeedButton14->click(); });
        QVERIFY(form->searchDocument().searchList.empty());
        QVERIFY(!form->busy().busy());
    }
};

QTEST_MAIN(BusyTest)
#include "busy_test.moc"
