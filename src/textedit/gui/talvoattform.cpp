/*
 * Edits, in a modal dialog, a list of "TAG:PROMPT" entries that belong to a combo box. execFor
 * copies the combo's items into ListBox1 and remembers the combo until exec returns. The buttons
 * update, insert or remove entries built from the two fields, and OK writes the list back into the
 * combo, sorted. Choosing a row splits its entry into the fields. The counter m_quiet is raised
 * around the row changes the code makes itself, so those changes don't refill the fields.
 */
#include "textedit/gui/talvoattform.h"

#include "textedit/tagref.h"

#include "ui/ontop.h"
#include "ui/picklist.h"
#include "ui/captionfit.h"
#include "ui/guard.h"
#include "ui/onelinefield.h"
#include "ui/qstr.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect r)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    // Inside a QDialog a QPushButton is auto-default unless told otherwise, so a focused button
    // would take the Enter key; none of these buttons should.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    // Only the top-left corner is given, so the label is sized to its text.
    l->adjustSize();
    return l;
}

}  // namespace

TTalvoAttForm::TTalvoAttForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TalvoAttForm"));
    setWindowTitle(QStringLiteral("TAGリスト編集"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(246, 285);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 8, 228, 145);
    // Kept sorted by our own rule: "更新" may leave an entry out of order.
    ListBox1->setSortingEnabled(false);
    Label1 = label(this, "Label1", QStringLiteral("TAG"), 8, 160);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 174, 100, 21);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("参照"), {114, 173, 41, 22});
    Label2 = label(this, "Label2", QStringLiteral("PROMPT"), 8, 197);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(8, 211, 147, 21);
    Button1 = button(this, "Button1", QStringLiteral("更新"), {161, 159, 75, 25});
    Button2 = button(this, "Button2", QStringLiteral("追加"), {161, 184, 75, 25});
    Button3 = button(this, "Button3", QStringLiteral("削除"), {161, 209, 75, 25});
    Button4 = button(this, "Button4", QStringLiteral("OK"), {48, 252, 75, 25});
    Button5 = button(this, "Button5", QStringLiteral("取り消し"), {129, 252, 75, 25});

    // A click or a move by keyboard; not the program's own moves.
    guardedConnect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (m_quiet == 0)
            ListBox1Click();
    });
    // Clicking the row that is already current emits no currentRowChanged, so this catches
    // re-clicks. A click that changes the row runs ListBox1Click twice, which only sets the same
    // fields again.
    guardedConnect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    guardedConnect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    guardedConnect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    guardedConnect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    guardedConnect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    guardedConnect(Button5, &QPushButton::clicked, this, [this] { reject(); });
    guardedConnect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    fitCaptions(this);
    keepOneLineIn(this);
}

QStringList TTalvoAttForm::entries() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}

void TTalvoAttForm::setEntries(const QStringList &entries)
{
    // With the counter raised, clearing, refilling and resetting to no row leave the fields alone,
    // and the dialog opens with no entry chosen.
    ++m_quiet;
    ListBox1->clear();
    ListBox1->addItems(sortedPickList(entries));
    ListBox1->setCurrentRow(-1);
    --m_quiet;
}

void TTalvoAttForm::selectRow(int row)
{
    ++m_quiet;
    ListBox1->setCurrentRow(row);
    // Besides leaving no current row, the selection is cleared so that no row stays highlighted.
    if (row < 0)
        ListBox1->clearSelection();
    --m_quiet;
}

QString TTalvoAttForm::fieldsEntry() const
{
    // A tag "NO" and a prompt "番号" make the entry "NO:番号"; ListBox1Click splits an entry at the
    // same ':'.
    return Edit1->text() + u':' + Edit2->text();
}

int TTalvoAttForm::execFor(QWidget *mainWindow, QComboBox *combo)
{
    m_combo = combo;
    // m_combo is only meant for the time exec runs; the guard clears it on every return path.
    const auto forget = qScopeGuard([this] { m_combo = nullptr; });
    setEntries(pickListItems(combo));
    // Centred on the main window.
    if (mainWindow)
        move(mainWindow->frameGeometry().center() - rect().center());
    return execOnTop(this, mainWindow);
}

void TTalvoAttForm::ListBox1Click()
{
    if (ListBox1->count() == 0) {
        Edit1->clear();
        Edit2->clear();
        return;
    }
    if (ListBox1->currentRow() < 0)
        selectRow(0);
    // value() gives an empty string for a missing part: an entry without ':' fills only the tag,
    // and text after a second ':' is not shown.
    const QStringList fields = ListBox1->currentItem()->text().split(u':');
    Edit1->setText(fields.value(0));
    Edit2->setText(fields.value(1));
}

void TTalvoAttForm::Button1Click()
{
    const QString text = fieldsEntry();
    // With no current row the entry is appended at the end, unsorted; OK sorts the list when it
    // goes back to the combo.
    if (QListWidgetItem *item = ListBox1->currentRow() >= 0 ? ListBox1->currentItem() : nullptr)
        item->setText(text);  // in place, even out of order; stays selected
    else
        ListBox1->addItem(text);
}

void TTalvoAttForm::Button2Click()
{
    const QString text = fieldsEntry();
    const int selected = ListBox1->currentRow();
    // With row 3 selected, an insertion at 1 moves the selection to row 4 and an insertion at 5
    // leaves it on 3. An insertion at 3 itself pushes the selected entry down, hence the <=.
    const int at = sortedInsertPosition(entries(), text);
    ++m_quiet;
    ListBox1->insertItem(at, text);
    // The selected entry stays selected, wherever it moved.
    ListBox1->setCurrentRow(selected < 0 ? -1 : selected + (at <= selected ? 1 : 0));
    if (selected < 0)
        ListBox1->clearSelection();
    --m_quiet;
}

void TTalvoAttForm::Button3Click()
{
    const int row = ListBox1->currentRow();
    if (row >= 0) {
        // Deleting the last row selects the new last row; otherwise no row is current and
        // ListBox1Click then picks row 0. With five entries, deleting row 4 selects row 3, and
        // deleting row 2 ends on row 0. An empty list clears the fields.
        const bool wasLast = row == ListBox1->count() - 1;
        ++m_quiet;
        // takeItem hands the item over, so it is deleted here; the raised counter keeps the
        // shifted current row from refilling the fields.
        delete ListBox1->takeItem(row);
        --m_quiet;
        selectRow(wasLast ? ListBox1->count() - 1 : -1);
    }
    ListBox1Click();
}

void TTalvoAttForm::Button4Click()
{
    if (m_combo) {
        // The text shown in the combo stays as it is.
        const QString shown = m_combo->currentText();
        // Clearing the combo drops its shown text too, which is why the text was read first.
        m_combo->clear();
        m_combo->addItems(sortedPickList(entries()));
        // findText gives -1 when the shown text is no longer an item, which leaves nothing
        // selected; an editable combo then gets the text back.
        m_combo->setCurrentIndex(m_combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (m_combo->isEditable())
            m_combo->setEditText(shown);
    }
    accept();
}

void TTalvoAttForm::SpeedButton1Click()
{
    TagFields fields{fromQ(Edit1->text()), fromQ(Edit2->text())};
    // The guard shows whatever ReferenceTag left in fields, even when the call ends by an
    // exception.
    const auto show = qScopeGuard([&] {
        Edit1->setText(toQ(fields.tag));
        Edit2->setText(toQ(fields.prompt));
    });
    ReferenceTag(fields, cad::WindowHandle(winId()));
}
