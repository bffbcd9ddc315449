/*
 * Runs the text page. It fetches TEXT entities, or the attributes of one tag, from the active CAD
 * drawing into a shared TextDocument, and shows one line per record in a LineEditor. It then
 * writes the edited lines back, or re-spaces the texts by the step dX, dY. Fetches run inside a
 * FetchOpening, while write-back and align run inside a BusyState::Command, with startRun's guard
 * bringing the controls back. "中止" aborts through the same BusyState. A busy listener greys the
 * controls and locks the editor while BusyState reports busy, and timerTick, called from outside,
 * refreshes counts, caret colouring, the Undo button and the status panels.
 */
#include "textedit/gui/textedittab.h"

#include "textedit/align.h"
#include "textedit/fetch.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/statusrules.h"
#include "textedit/textdocument.h"
#include "textedit/textrules.h"
#include "textedit/writeback.h"

#include "cad/connection.h"
#include "state/busystate.h"
#include "state/fetchopening.h"
#include "ui/anchors.h"
#include "ui/captionfit.h"
#include "ui/cellcolors.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/numberfield.h"
#include "ui/pagecontrols.h"
#include "ui/picklist.h"
#include "ui/qstr.h"
#include "ui/statuspanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

TextEditTab::TextEditTab(TextDocument &doc, BusyState &busy, QStatusBar *status, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_busy(busy)
    , m_status(status)
{
    SpeedButton1 = makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("TEXT"), 6, 2, 49, 22);
    SpeedButton2
        = makeButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("更新(Ctrl+Enter)"), 58, 2, 105, 22, false);
    SpeedButton6 = makeButton(this, QStringLiteral("SpeedButton6"), QStringLiteral("整列"), 163, 2, 44, 22, false);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("dX :"), 213, 5);
    Edit1 = makeNumberField(this, QStringLiteral("Edit1"), 240, 2, 71, 22);
    SpeedButton8 = makeButton(this, QStringLiteral("SpeedButton8"), QStringLiteral("ATTR"), 6, 23, 49, 22);
    // Typed text never becomes an item: the tag list dialog adds tags.
    ComboBox1 = makePickList(this, QStringLiteral("ComboBox1"), 58, 22, 126, 22, true);
    // SpeedButton9 sits right of it: a long entry takes a smaller font.
    fitComboFont(ComboBox1, ComboBox1->font().pixelSize() > 0 ? ComboBox1->font().pixelSize() : 12);
    SpeedButton9 = makeButton(this, QStringLiteral("SpeedButton9"), QStringLiteral("..."), 184, 23, 23, 22);
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("dY :"), 213, 25);
    Edit2 = makeNumberField(this, QStringLiteral("Edit2"), 240, 23, 71, 22);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QString(), 9, 51);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QString(), 128, 50);
    SpeedButton7 = makeButton(this, QStringLiteral("SpeedButton7"), QStringLiteral("CAD"), 5, 70, 36, 22);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("座標順取得"), 50, 71, 83, 21, true);
    SpeedButton3 = makeButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("すべて選択"), 139, 70, 74, 22);
    SpeedButton5 = makeButton(this, QStringLiteral("SpeedButton5"), QStringLiteral("中止"), 215, 71, 52, 22, false);
    SpeedButton4 = makeButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Undo"), 270, 71, 45, 22, false);
    editor = new LineEditor(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setGeometry(0, 98, kPageDesignWidth, kPageDesignHeight - 98);
    anchorToParent(editor, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // This is the plain background, which timerTick restores when the caret is on an ordinary
    // line.
    m_windowColour = editor->backgroundColour();
    resize(kPageDesignWidth, kPageDesignHeight);
    wire();
    // The listener is registered after every control exists. The destructor removes it, so
    // BusyState doesn't call into a destroyed tab.
    m_busyListener = m_busy.addListener([this] { showBusy(); });
}

TextEditTab::~TextEditTab()
{
    m_busy.removeListener(m_busyListener);
}

void TextEditTab::wire()
{
    auto on = [this](auto *sender, auto signal, void (TextEditTab::*handler)()) {
        guardedConnect(sender, signal, this, handler);
    };
    on(SpeedButton1, &QToolButton::clicked, &TextEditTab::SpeedButton1Click);
    on(SpeedButton8, &QToolButton::clicked, &TextEditTab::SpeedButton8Click);
    on(SpeedButton2, &QToolButton::clicked, &TextEditTab::SpeedButton2Click);
    on(SpeedButton6, &QToolButton::clicked, &TextEditTab::SpeedButton6Click);
    on(SpeedButton3, &QToolButton::clicked, &TextEditTab::SpeedButton3Click);
    on(SpeedButton4, &QToolButton::clicked, &TextEditTab::SpeedButton4Click);
    on(SpeedButton5, &QToolButton::clicked, &TextEditTab::SpeedButton5Click);
    on(Edit1, &QLineEdit::returnPressed, &TextEditTab::Edit1KeyPress);
    on(Edit2, &QLineEdit::returnPressed, &TextEditTab::Edit2KeyPress);
    on(editor, &LineEditor::writeBackRequested, &TextEditTab::editorCtrlEnter);
    // These two clicks are not handled here; they go out as the tab's own signals for its owner to
    // handle.
    connect(SpeedButton7, &QToolButton::clicked, this, &TextEditTab::targetCadRequested);
    connect(SpeedButton9, &QToolButton::clicked, this, &TextEditTab::tagListRequested);
    // Ctrl+C and Ctrl+X are swallowed until the context menu routes them.
}

bool TextEditTab::isBusy() const
{
    return m_busy.busy();
}

double TextEditTab::dX() const
{
    return fieldNumber(Edit1);
}

double TextEditTab::dY() const
{
    return fieldNumber(Edit2);
}

void TextEditTab::setTagList(const QStringList &items)
{
    fillPickList(ComboBox1, items, -1);
}

QStringList TextEditTab::tagList() const
{
    return pickListItems(ComboBox1);
}

TextEditTab::Settings TextEditTab::settings() const
{
    // Returns the sort flag, the tag text and the tag index; applySettings restores only the flag
    // and the index.
    return {CheckBox1->isChecked(), ComboBox1->currentText(), ComboBox1->currentIndex()};
}

void TextEditTab::applySettings(const Settings &s)
{
    CheckBox1->setChecked(s.Sort);
    selectPickIndex(ComboBox1, s.AttTagIndex1);
}

void TextEditTab::showBusy()
{
    const bool busy = m_busy.busy();
    // SpeedButton5 ("中止") is not in this list, so a running command can still be aborted.
    m_look.show(busy, {SpeedButton1, SpeedButton2, SpeedButton6, SpeedButton8, SpeedButton9, SpeedButton7, SpeedButton3,
                       SpeedButton4, Edit1, Edit2, ComboBox1, CheckBox1});
    // The editor stays readable but can't be changed under a running command.
    editor->setReadOnly(busy);
}

void TextEditTab::clearFeedback()
{
    Label1->clear();
    Label2->clear();
    setStatusPanel(m_status, 0, QString());
    setStatusPanel(m_status, 1, QString());
}

void TextEditTab::showPanel(int index, const QString &text)
{
    // timerTick calls this on every tick, so the panel is written only when its text changes.
    if (statusPanel(m_status, index) != text)
        setStatusPanel(m_status, index, text);
}

void TextEditTab::showProgress(int current, int total)
{
    // For example, record 12 of 40 shows as "12 / 40".
    Label2->setText(QString::number(current) + QStringLiteral(" / ") + QString::number(total));
}

// A fetch's records into the editor: the snapshot went with the old ones.
void TextEditTab::showRecords()
{
    SpeedButton4->setEnabled(false);
    editor->setLines(toQ(m_doc.texts()));
}

void TextEditTab::proposeStep(bool withMessage)
{
    const Step s = ::proposeStep(m_doc.textList);
    setFieldNumber(Edit1, s.dX, 2);
    setFieldNumber(Edit2, s.dY, 2);
    // Read back as shown: a step below 0.005 counts as none.
    const bool none = dX() == 0 && dY() == 0;
    const QColor colour = none ? cellcolors::changed : QColor(Qt::black);
    setTextColour(Edit1, colour);
    setTextColour(Edit2, colour);
    if (none && withMessage)
        ShowMessage(QStringLiteral("dX, dY が 0 です．\n"
                                   "dX, dY の値を設定するか、[取得]で複数の TEXT を選択してください．"),
                    this);
}

// TEXT: pick TEXT entities, one line each.
void TextEditTab::SpeedButton1Click()
{
    FetchOpening open(m_busy, CommandOwner::TextTab, [this] {
        clearFeedback();
        m_doc.ATTmode = false;
    });
    // The opening was refused, so nothing is fetched and the page stays as it was.
    if (!open)
        return;
    TextFetch f = FetchTexts(open.doc(), CheckBox1->isChecked(), PumpMessages);
    open.close();  // the page's controls are back before the results set them
    // Nothing was picked, so the document and the editor keep their previous records.
    if (f.total <= 0)
        return;
    // The excluded count is taken before the records are moved out of f.
    const int excluded = f.excluded();
    m_doc.adopt(std::move(f.records), std::move(f.drawing), false);
    if (excluded > 0)
        ShowMessage(QStringLiteral("ロック画層のTEXT %1 個を除外しました.").arg(excluded), this);
    // showRecords comes after adopt, so the editor reads the new records.
    showRecords();
    if (!m_doc.textList.empty()) {
        proposeStep(true);
        SpeedButton2->setEnabled(true);
        // Aligning needs record 0's point and at least one more text to place, hence two records.
        SpeedButton6->setEnabled(m_doc.textList.size() >= 2);
    }
}

// ATTR: pick block references, one line per attribute of the chosen tag.
void TextEditTab::SpeedButton8Click()
{
    FetchOpening open(m_busy, CommandOwner::TextTab, [this] {
        clearFeedback();
        m_doc.ATTmode = true;
    });
    if (!open)
        return;
    Label2->show();
    // The fetch reports progress text while it runs inside this handler, so Label2 is repainted at
    // once instead of waiting for the event loop.
    AttrFetch f = FetchAttributes(open.doc(), fromQ(ComboBox1->currentText()), CheckBox1->isChecked(),
                                  [this](const std::u16string &s) {
                                      Label2->setText(toQ(s));
                                      Label2->repaint();
                                  });
    open.close();
    if (f.blocks <= 0)
        return;
    m_doc.adopt(std::move(f.records), std::move(f.drawing), true);
    showRecords();
    // For tag "NO", 12 lines from 15 blocks shows "NO = 12 / 15".
    Label2->setText(QStringLiteral("%1 = %2 / %3")
                        .arg(toQ(f.tag), QString::number(editor->lineCount()), QString::number(f.blocks)));
    proposeStep(false);
    SpeedButton2->setEnabled(!m_doc.textList.empty());
    // Align is for texts only, and SpeedButton6Click also refuses attribute records.
    SpeedButton6->setEnabled(false);
}

// Write-back of the lines as one CAD undo step.
void TextEditTab::SpeedButton2Click()
{
    BusyState::Command command(m_busy, CommandOwner::TextTab);
    // There is nothing to write when the command is refused, the editor has no lines or CAD isn't
    // running.
    if (!command || editor->lineCount() == 0 || !cad::IsCadRunning())
        return;
    cad::Object doc = cad::AttachActiveDocument(false, false);
    // The guard is held to the end of the function, so the controls come back on every exit.
    auto closing = startRun();
    // The records decide the mode: a fetch that filled nothing left them
    // as they were, whatever ATTmode it set.
    WriteBack(
        doc, m_doc.textListDrawing, m_doc.textList, fromQ(editor->lines()), m_doc.textListATTmode, dX(), dY(),
        PumpMessages, command.runFlag(), [this](int c, int t) { showProgress(c, t); },
        [this](WriteBackMessage m) {
            // Only ZeroStep has its own text; any other message is reported as an error.
            ShowMessage(m == WriteBackMessage::ZeroStep ? QStringLiteral("dX, dY が 0 のため、追加を中止しました．")
                                                        : QStringLiteral("エラーのため、更新を中止しました．"),
                        this);
        });
}

// Align: re-space the texts at record 0's point plus i·(dX, dY).
void TextEditTab::SpeedButton6Click()
{
    // Align moves, erases and copies texts; attribute records are never
    // its to touch.
    BusyState::Command command(m_busy, CommandOwner::TextTab);
    if (!command || m_doc.textListATTmode || !cad::IsCadRunning())
        return;
    cad::Object doc = cad::AttachActiveDocument(false, true);
    auto closing = startRun();
    const AlignResult r = Align(doc, m_doc.textListDrawing, m_doc.textList, fromQ(editor->lines()), dX(), dY(),
                                [this](int c, int t) { showProgress(c, t); });
    // The command ends, and Label2 and SpeedButton3 are switched back, before the message box, so
    // the page looks idle while the error is shown. The guard repeats this on exit and also
    // disables "中止".
    command.end();
    Label2->hide();
    SpeedButton3->show();
    if (r.failed)
        ShowMessage(QStringLiteral("エラーのため、更新処理を中止しました．"), this);
}

// Start of a long command: "中止" enabled, progress shown. The returned
// guard ends the run on every path, errors included.
auto TextEditTab::startRun() -> RunGuard
{
    SpeedButton5->setEnabled(true);
    Label2->show();
    SpeedButton3->hide();
    // The guard undoes the three changes above; the caller holds it for the whole run.
    return RunGuard([this] {
        Label2->hide();
        SpeedButton3->show();
        SpeedButton5->setEnabled(false);
    });
}

void TextEditTab::SpeedButton3Click()
{
    if (!isBusy())
        editor->selectAll();
}

void TextEditTab::SpeedButton4Click()
{
    if (isBusy())
        return;
    // The editor's own undo comes first. Only when it has nothing left is the snapshot taken by
    // UndoMark(true) put back.
    if (editor->canUndo())
        editor->undo();
    else if (m_doc.undoFlag)  // the button may still be enabled without one
        UndoMark(false);
}

void TextEditTab::SpeedButton5Click()
{
    // Only the text page's command is aborted. The button then disables itself until startRun
    // enables it for the next run.
    m_busy.abort(CommandOwner::TextTab);
    PumpMessages();
    SpeedButton5->setEnabled(false);
}

void TextEditTab::Edit1KeyPress()
{
    // Enter in dX moves on to dY, where Enter aligns.
    Edit2->setFocus();
}

void TextEditTab::Edit2KeyPress()
{
    // Enter aligns only when Align is available and nothing runs. Focus goes back to dY, so the
    // step can be changed and tried again.
    if (!SpeedButton6->isEnabled() || isBusy())
        return;
    SpeedButton6Click();
    Edit2->setFocus();
    cad::MainWindowToFront();
}

void TextEditTab::editorCtrlEnter()
{
    if (isBusy())
        return;
    // Ctrl+Enter in the editor writes back like "更新", then brings the CAD window forward.
    SpeedButton2Click();
    cad::MainWindowToFront();
}

void TextEditTab::UndoMark(bool flag)
{
    // With true, the editor's text becomes the single snapshot and Undo is enabled. With false,
    // the snapshot is put back and Undo stays disabled until the next snapshot.
    if (flag)
        m_doc.undoText = fromQ(editor->text());
    else
        editor->setText(toQ(m_doc.undoText));
    SpeedButton4->setEnabled(flag);
    m_doc.undoFlag = flag;
}

void TextEditTab::timerTick()
{
    const int row = editor->caretLine();
    // textListATTmode is used, not ATTmode, because a fetch that filled nothing can set ATTmode
    // without replacing the records.
    const bool attributes = m_doc.textListATTmode;  // the kind of the records the lines belong to
    const std::size_t records = m_doc.textList.size();
    const int last
        = DataLineCount(editor->lineCount(), attributes, records, [this](int i) { return fromQ(editor->line(i)); });
    // The count of data lines is kept in the document as well as shown in Label1.
    m_doc.iLineLast = last;
    Label1->setText(toQ(DataCountLabel(last)));

    QColor colour = m_windowColour;
    // The caret line's mark picks the background; Window keeps the colour saved at construction.
    switch (CaretLineMarkOf(row, records, attributes)) {
    case CaretLineMark::Window: break;
    case CaretLineMark::BeyondTexts: colour = cellcolors::beyondTexts; break;
    case CaretLineMark::BeyondAttributes: colour = cellcolors::beyondAttributes; break;
    }
    // The colour is set only when it changes, since this runs on every tick.
    if (editor->backgroundColour() != colour)
        editor->setBackgroundColour(colour);

    const bool undo = editor->canUndo() || m_doc.undoFlag;
    // While the page is busy, showBusy owns the controls, so Undo is left alone.
    if (!isBusy() && SpeedButton4->isEnabled() != undo)
        SpeedButton4->setEnabled(undo);

    // Panel 1 shows the count of selected rows; panel 0 shows the caret's line and column against
    // the last data line.
    showPanel(1, toQ(SelectedRowsPanel(SelectedRowCount(fromQ(editor->selectedText())))));
    showPanel(0, toQ(CaretPanel(row, last, editor->caretColumn())));
}
