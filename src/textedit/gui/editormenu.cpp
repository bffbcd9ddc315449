/*
 * Builds the line editor's context menu and runs its commands: clipboard and clear, width
 * conversions, replace, number addition and serial numbers. Whole-text and selection commands go
 * through changeAllLines or changeSelection. These take the tab's undo mark, open a Run so the
 * busy state is held and the abort button is live while the tools pump messages, then write the
 * result back. The handlers that change text, and cut's removal, return at once while the tab is
 * busy, but copying still works. The submenu conversions look their action up in m_conversions and
 * write back only the lines that changed.
 */
#include "textedit/gui/editormenu.h"

#include "textedit/gui/lineeditor.h"
#include "textedit/gui/textedittab.h"

#include "tools/gui/talvokasanform.h"
#include "tools/gui/talvorenbanform.h"
#include "tools/gui/talvotikanform.h"

#include "state/busystate.h"
#include "ui/messages.h"
#include "ui/guard.h"
#include "ui/qstr.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QScopeGuard>
#include <QTextDocument>
#include <QToolButton>

// One long command of the program, with "中止" enabled: every page refuses
// its commands (the editor is read-only) until it ends, so nothing done
// during the pumps is overwritten. Refused (false) while another command
// runs. Take the snapshot before: the tab restores the Undo button's state
// when the command ends.
class EditorMenu::Run {
public:
    // Members start in declaration order, so the pacer exists before the command takes the busy
    // state.
    explicit Run(EditorMenu &m)
        : pacer(PumpMessages, m.m_clock)
        , command(m.m_tab.busyState(), CommandOwner::TextTab)
        , m_menu(m)
    {
        // Only a started command enables the abort button; a refused Run leaves the button as it
        // was.
        if (command)
            m.m_tab.SpeedButton5->setEnabled(true);
    }
    // The button is disabled in the destructor body, which runs before the command member ends and
    // the busy-state listeners are told.
    ~Run()
    {
        if (command)
            m_menu.m_tab.SpeedButton5->setEnabled(false);
    }
    explicit operator bool() const { return bool(command); }

    tools::MessagePacer pacer;
    BusyState::Command command;

private:
    EditorMenu &m_menu;
};

EditorMenu::EditorMenu(TextEditTab &tab, QMenu *menu, QAction *about, Dialogs dialogs, QWidget *mainWindow)
    : QObject(&tab)
    , PopupMenu1(menu)
    , m_tab(tab)
    , m_editor(tab.editor)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
{
    build(about);
    guardedConnect(PopupMenu1, &QMenu::aboutToShow, this, &EditorMenu::PopupMenu1Popup);
    // The editor's own copy and cut keys reach the same handlers as the menu, so a cut by key also
    // leaves the text in place while busy.
    guardedConnect(m_editor, &LineEditor::copyRequested, this, &EditorMenu::N11Click);
    guardedConnect(m_editor, &LineEditor::cutRequested, this, &EditorMenu::N10Click);
    m_editor->setContextMenu(PopupMenu1);
}

QAction *EditorMenu::item(const char *name, const QString &caption, void (EditorMenu::*handler)(), QAction *before)
{
    auto *a = new QAction(caption, PopupMenu1);
    a->setObjectName(QString::fromLatin1(name));
    // Each item goes in ahead of the about action, keeping the display order of the calls in
    // build. A null handler leaves the item without a slot.
    PopupMenu1->insertAction(before, a);
    if (handler)
        guardedConnect(a, &QAction::triggered, this, handler);
    return a;
}

QAction *EditorMenu::separator(const char *name, QAction *before)
{
    auto *a = new QAction(PopupMenu1);
    a->setSeparator(true);
    a->setObjectName(QString::fromLatin1(name));
    PopupMenu1->insertAction(before, a);
    return a;
}

void EditorMenu::build(QAction *about)
{
    N25 = about;
    // Everything before "バージョン情報", in display order.
    N20 = item("N20", QStringLiteral("クリア"), &EditorMenu::N20Click, about);
    N10 = item("N10", QStringLiteral("カット"), &EditorMenu::N10Click, about);
    N11 = item("N11", QStringLiteral("コピー"), &EditorMenu::N11Click, about);
    N12 = item("N12", QStringLiteral("ペースト"), &EditorMenu::N12Click, about);
    N9 = separator("N9", about);
    N1 = item("N1", QStringLiteral("すべて全角に"), &EditorMenu::N1Click, about);
    N2 = item("N2", QStringLiteral("選択範囲を全角に"), &EditorMenu::N2Click, about);
    N3 = separator("N3", about);
    N4 = item("N4", QStringLiteral("すべて半角に"), &EditorMenu::N4Click, about);
    N5 = item("N5", QStringLiteral("選択範囲を半角に"), &EditorMenu::N5Click, about);
    N22 = separator("N22", about);
    N28 = item("N28", QStringLiteral("すべての半角 ( ) を全角に "), &EditorMenu::N28Click, about);
    N29 = separator("N29", about);

    N21 = new QMenu(QStringLiteral("その他のすべてを変換"), PopupMenu1);
    N21->setObjectName(QStringLiteral("N21"));
    PopupMenu1->insertMenu(about, N21);
    const struct {
        QAction **action;
        const char *name;
        const char16_t *caption;
        tools::Conversion conversion;
    } submenu[] = {
        {&N23, "N23", u"半角カタカナを全角に", tools::Conversion::HanKanaToZen},
        {&N24, "N24", u"全角カタカナを半角に", tools::Conversion::ZenKanaToHan},
        {&N091, "N091", u"半角数字(0..9)を全角に", tools::Conversion::HanDigitToZen},
        {&N092, "N092", u"全角数字(0..9)を半角に", tools::Conversion::ZenDigitToHan},
        {&N094, "N094", u"半角数値(0..9+-.,)を全角に", tools::Conversion::HanNumToZen},
        {&N093, "N093", u"全角数値(0..9+-.,)を半角に", tools::Conversion::ZenNumToHan},
        {&AZ1, "AZ1", u"半角アルファベット(A..Z)を全角に", tools::Conversion::HanAlphaToZen},
        {&AZ2, "AZ2", u"全角アルファベット(A..Z)を半角に", tools::Conversion::ZenAlphaToHan},
        {&N27, "N27", u"半角記号を全角に", tools::Conversion::HanSymbolToZen},
        {&N26, "N26", u"全角記号を半角に", tools::Conversion::ZenSymbolToHan},
    };
    for (const auto &s : submenu) {
        QAction *a = N21->addAction(QString::fromUtf16(s.caption));
        a->setObjectName(QString::fromLatin1(s.name));
        *s.action = a;
        // Every submenu action is mapped to its conversion; N23Click finds its sender here.
        m_conversions[a] = s.conversion;
        // The action is captured so that one handler serves all ten submenu entries.
        guardedConnect(a, &QAction::triggered, this, [this, a] { N23Click(a); });
    }

    N6 = separator("N6", about);
    N7 = item("N7", QStringLiteral("すべて置換"), &EditorMenu::N7Click, about);
    N8 = item("N8", QStringLiteral("選択範囲を置換"), &EditorMenu::N8Click, about);
    N13 = separator("N13", about);
    N14 = item("N14", QStringLiteral("すべて加算"), &EditorMenu::N14Click, about);
    N15 = item("N15", QStringLiteral("選択範囲を加算"), &EditorMenu::N15Click, about);
    N16 = separator("N16", about);
    N17 = item("N17", QStringLiteral("連番作成"), &EditorMenu::N17Click, about);
    N18 = separator("N18", about);
    // After it: a separator and "取り消し", which only closes the menu.
    PopupMenu1->removeAction(about);
    PopupMenu1->addAction(about);
    N30 = separator("N30", nullptr);
    PopupMenu1->addAction(N30);
    N19 = item("N19", QStringLiteral("取り消し"), nullptr, nullptr);
}

void EditorMenu::PopupMenu1Popup()
{
    // Everything is enabled first and then narrowed, because the enabled states from the last
    // showing would otherwise remain.
    for (QAction *a : PopupMenu1->actions())
        a->setEnabled(true);
    // Whole-text commands need at least one line; selection commands, cut and copy need a
    // non-empty selection.
    const bool hasLines = m_editor->lineCount() >= 1;
    const bool hasSelection = m_editor->selLength() > 0;
    for (QAction *a : {N1, N4, N7, N14})
        a->setEnabled(hasLines);
    for (QAction *a : {N2, N5, N8, N10, N11, N15})
        a->setEnabled(hasSelection);
    // While a command runs only copying is safe; the rest waits for it.
    if (m_tab.isBusy()) {
        // N19 stays enabled too, so the menu can still be dismissed through it.
        for (QAction *a : PopupMenu1->actions())
            if (a != N11 && a != N19 && !a->isSeparator())
                a->setEnabled(false);
    }
}

// --- Clipboard and clear ---------------------------------------------------

void EditorMenu::N20Click()
{
    if (m_tab.isBusy())
        return;
    // The undo mark is taken before the lines are emptied.
    m_tab.UndoMark(true);
    m_editor->clearLines();
}

void EditorMenu::N10Click()
{
    QApplication::clipboard()->setText(m_editor->selectedText());
    if (m_tab.isBusy())
        return;  // the text stays; nothing may change under a running command
    m_editor->replaceSelection(QString());
}

void EditorMenu::N11Click()
{
    QApplication::clipboard()->setText(m_editor->selectedText());
}

void EditorMenu::N12Click()
{
    if (m_tab.isBusy())
        return;
    m_tab.UndoMark(true);
    m_editor->pasteFromClipboard();
}

// --- Conversions -----------------------------------------------------------

void EditorMenu::putSelection(const QTextCursor &selection, const tools::LineSplit &split)
{
    // Back to the selection the command started with (pumps may have
    // moved the caret), then one replacement in the control's history.
    m_editor->setTextCursor(selection);
    m_editor->replaceSelection(toQ(tools::joinLines(split)));
}

void EditorMenu::changeAllLines(const LinesCommand &command)
{
    // UndoMark runs before Run, as Run's comment asks, and it runs even when Run is then refused.
    m_tab.UndoMark(true);
    Run run(*this);
    if (!run)
        return;
    // The tool works on a copy. The editor is touched once, after the tool returns, also when it
    // stopped on a cleared run flag.
    tools::Lines lines = fromQ(m_editor->lines());
    // The abort button clears this flag through the busy state, and the tool polls it while
    // pumping.
    command(lines, run.pacer, run.command.runFlag());
    m_editor->setLines(toQ(lines));  // one update; empties the control's history
}

void EditorMenu::changeSelection(const QTextCursor &selection, const QString &selected, const LinesCommand &command)
{
    m_tab.UndoMark(true);
    Run run(*this);
    if (!run)
        return;
    tools::LineSplit split = tools::splitLines(fromQ(selected));
    command(split.lines, run.pacer, run.command.runFlag());
    // The cursor passed in was saved before any dialog or pump, so the result replaces exactly
    // that selection.
    putSelection(selection, split);
}

void EditorMenu::convertAll(tools::Conversion conversion)
{
    if (m_tab.isBusy())
        return;
    changeAllLines([&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
        tools::convertLines(lines, conversion, pacer, running);
    });
}

void EditorMenu::convertSelection(tools::Conversion conversion)
{
    if (m_tab.isBusy())
        return;
    if (m_editor->selLength() == 0)
        return;
    // The cursor and the selected text are taken now, before Run starts pumping messages.
    changeSelection(m_editor->textCursor(), m_editor->selectedText(),
                    [&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
                        tools::convertLines(lines, conversion, pacer, running);
                    });
}

void EditorMenu::N1Click()
{
    convertAll(tools::Conversion::AllToZen);
}
void EditorMenu::N4Click()
{
    convertAll(tools::Conversion::AllToHan);
}
void EditorMenu::N28Click()
{
    convertAll(tools::Conversion::Parentheses);
}
void EditorMenu::N2Click()
{
    convertSelection(tools::Conversion::AllToZen);
}
void EditorMenu::N5Click()
{
    convertSelection(tools::Conversion::AllToHan);
}

void EditorMenu::N23Click(QAction *sender)
{
    // A sender that is not a submenu action does nothing.
    const auto found = m_conversions.find(sender);
    if (found == m_conversions.end() || m_tab.isBusy())
        return;
    m_tab.UndoMark(true);
    Run run(*this);
    if (!run)
        return;
    // Lines are written back in place, each only when it changed: the
    // control's history and caret stay as they were.
    const tools::Lines before = fromQ(m_editor->lines());
    tools::Lines lines = before;
    // Only the first `visited` lines, as counted by convertLines, are compared and written back.
    const std::size_t visited = tools::convertLines(lines, found->second, run.pacer, run.command.runFlag());
    m_editor->beginUpdate();
    // The guard calls endUpdate on every exit, also when putLine raises.
    const auto end = qScopeGuard([this] { m_editor->endUpdate(); });
    for (std::size_t i = 0; i < visited; ++i)
        if (lines[i] != before[i])
            m_editor->putLine(int(i), toQ(lines[i]));
}

// --- Replace ---------------------------------------------------------------

std::optional<tools::ReplaceOptions> EditorMenu::askReplace(const QString &search)
{
    TTalvoTikanForm &dialog = *m_dialogs.tikan;
    // With lines present both fields start from the given text; otherwise they keep their last
    // values.
    if (m_editor->lineCount() >= 1) {
        dialog.Edit1->setText(search);
        dialog.Edit2->setText(search);
    }
    // Cancel, or an empty search string, ends the command with nothing changed.
    if (dialog.execFor(m_mainWindow) != QDialog::Accepted || dialog.Edit1->text().isEmpty())
        return std::nullopt;
    return dialog.options();
}

void EditorMenu::N7Click()
{
    if (m_tab.isBusy())
        return;
    // The first editor line seeds the dialog for the whole-text replace.
    const auto options = askReplace(m_editor->lineCount() >= 1 ? m_editor->line(0) : QString());
    if (!options)
        return;
    changeAllLines([&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
        tools::replaceLines(lines, *options, pacer, running);
    });
}

void EditorMenu::N8Click()
{
    if (m_tab.isBusy())
        return;
    const QString selected = m_editor->selectedText();
    // The selection is saved before the modal dialog, so the replacement goes back to this exact
    // range.
    const QTextCursor selection = m_editor->textCursor();
    // Only the text up to the first '\r' seeds the dialog.
    auto options = askReplace(selected.section(u'\r', 0, 0));
    if (!options)
        return;
    options->ignoreCase = false;  // the selection command always matches case exactly
    changeSelection(selection, selected, [&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
        tools::replaceLines(lines, *options, pacer, running);
    });
}

// --- Number addition -------------------------------------------------------

std::optional<tools::AdditionOptions> EditorMenu::askAddition()
{
    TTalvoKasanForm &dialog = *m_dialogs.kasan;
    if (dialog.execFor(m_mainWindow) != QDialog::Accepted)
        return std::nullopt;
    const tools::AdditionOptions options = dialog.options();
    // An addend of zero would change nothing, so it is treated like a cancel.
    if (options.addend == 0)
        return std::nullopt;
    return options;
}

void EditorMenu::N14Click()
{
    if (m_tab.isBusy())
        return;
    if (const auto options = askAddition())
        changeAllLines([&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
            tools::addToLines(lines, *options, pacer, running);
        });
}

void EditorMenu::N15Click()
{
    if (m_tab.isBusy())
        return;
    const QTextCursor selection = m_editor->textCursor();
    const auto options = askAddition();
    if (!options)
        return;
    // A number out of range is named by its line in the editor.
    const int firstLine = m_editor->document()->findBlock(selection.selectionStart()).blockNumber() + 1;
    changeSelection(selection, m_editor->selectedText(),
                    [&](tools::Lines &lines, tools::MessagePacer &pacer, const bool &running) {
                        tools::addToLines(lines, *options, pacer, running, firstLine);
                    });
}

// --- Serial numbers --------------------------------------------------------

void EditorMenu::N17Click()
{
    if (m_tab.isBusy())
        return;
    TTalvoRenbanForm &dialog = *m_dialogs.renban;
    // The line that holds the start of the selection (the caret's line
    // when nothing is selected).
    const QTextCursor caret = m_editor->textCursor();
    const int insertAt = m_editor->document()->findBlock(caret.selectionStart()).blockNumber();
    // The dialog is shown for the editor target, and refusal leaves the text and undo state
    // untouched.
    if (dialog.execFor(m_mainWindow, TTalvoRenbanForm::Target::Editor) != QDialog::Accepted)
        return;
    // This command takes the undo mark itself and opens no Run. The mark is taken after the dialog
    // is accepted, and it stays even when the result is empty.
    m_tab.UndoMark(true);
    const QStringList strings = toQ(tools::serialStrings(dialog.run()));
    if (strings.isEmpty())
        return;
    // Insert places the strings at the selection's first line; otherwise they are appended after
    // the last line.
    if (dialog.placement() == TTalvoRenbanForm::Placement::Insert)
        m_editor->insertLines(insertAt, strings);
    else
        m_editor->insertLines(m_editor->lineCount(), strings);
}
