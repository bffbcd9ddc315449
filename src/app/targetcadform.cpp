/*
 * A fixed-size dialog that edits a list of name-tab-ProgID lines. Each opening reloads the list
 * through the load function, sorts it with pickListLess, and selects the line of the current
 * ProgID, copying its two halves into the fields. 追加, 削除 and 変更 change the list from the fields
 * and at once write the whole list back through the save function. Only OK applies the fields, to
 * the main window's caption and to the connection's ProgID.
 */
#include "app/targetcadform.h"

#include "cad/connection.h"
#include "ui/captionfit.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/onelinefield.h"
#include "ui/picklist.h"
#include "ui/qstr.h"

#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("TalvoEditZ");

QFont pixels(int size)
{
    return pixelFont(QStringLiteral("Tahoma"), size);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(l, t, w, h);
    b->setAutoDefault(false);  // Enter in the fields means 変更, not a close
    growToCaption(b);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, int l, int t)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(l, t, 198, 24);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int l, int t)
{
    auto *lb = new QLabel(text, parent);
    lb->setObjectName(name);
    lb->move(l, t);
    // Sized to its text, so each label takes only the room its caption needs.
    lb->adjustSize();
    return lb;
}

}  // namespace

TTargetCADForm::TTargetCADForm(LoadList load, SaveList save, QWidget *parent)
    : QDialog(parent)
    , m_load(std::move(load))
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("TargetCADForm"));
    setWindowTitle(QStringLiteral("ターゲット CAD"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(pixels(11));
    setFixedSize(315, 307);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(pixels(13));
    ListBox1->setGeometry(8, 8, 297, 137);
    // Sorting is ours: 変更 may leave an entry out of order until the next load.
    ListBox1->setSortingEnabled(false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 151, 297, 105);
    Label1 = label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("名称 （説明）"), 16, 3);
    Edit1 = edit(GroupBox1, QStringLiteral("Edit1"), 16, 23);
    Label2 = label(GroupBox1, QStringLiteral("Label2"), QStringLiteral("ProgID （クラス文字列）"), 16, 53);
    Edit2 = edit(GroupBox1, QStringLiteral("Edit2"), 16, 73);
    SpeedButton1 = button(GroupBox1, QStringLiteral("SpeedButton1"), QStringLiteral("追加"), 220, 21, 71, 22);
    SpeedButton2 = button(GroupBox1, QStringLiteral("SpeedButton2"), QStringLiteral("削除"), 220, 49, 71, 22);
    SpeedButton3 = button(GroupBox1, QStringLiteral("SpeedButton3"), QStringLiteral("変更"), 220, 77, 71, 22);
    Button1 = button(this, QStringLiteral("Button1"), QStringLiteral("OK"), 80, 271, 75, 25);
    Button2 = button(this, QStringLiteral("Button2"), QStringLiteral("取り消し"), 161, 271, 88, 25);

    // The clicked item passed by the signal is ignored; ListBox1Click reads the current item
    // instead.
    guardedConnect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    guardedConnect(SpeedButton1, &QPushButton::clicked, this, &TTargetCADForm::SpeedButton1Click);
    guardedConnect(SpeedButton2, &QPushButton::clicked, this, &TTargetCADForm::SpeedButton2Click);
    guardedConnect(SpeedButton3, &QPushButton::clicked, this, &TTargetCADForm::SpeedButton3Click);
    guardedConnect(Button1, &QPushButton::clicked, this, &TTargetCADForm::Button1Click);
    // Cancel leaves the caption and TargetProgID as they were, but list changes made meanwhile are
    // already saved by each button.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Both fields send their events to this dialog; see eventFilter.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    keepOneLineIn(this);
}

int TTargetCADForm::findEntry(const QStringList &lines, const QString &progId)
{
    // Matching is by substring: with lines {"A\tX.Doc.2", "B\tX.Doc"} and progId "X.Doc", index 0
    // is returned, because the first line already holds "\tX.Doc".
    const QString needle = QLatin1Char('\t') + progId;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(needle))
            return i;
    }
    return -1;
}

std::optional<QString> TTargetCADForm::captionFor(const QStringList &lines, const QString &progId)
{
    const int i = findEntry(lines, progId);
    if (i < 0)
        return std::nullopt;
    const QString &line = lines[i];
    // The name is all text before that match: "Draw\tX.Doc" gives "TalvoEditZ [ Draw ]".
    const QString name = line.left(line.indexOf(QLatin1Char('\t') + progId));
    return kTitle + QStringLiteral(" [ ") + name + QStringLiteral(" ]");
}

QStringList TTargetCADForm::entries() const
{
    QStringList list;
    for (int i = 0; i < ListBox1->count(); ++i)
        list.append(ListBox1->item(i)->text());
    return list;
}

void TTargetCADForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only shows the program asks for reload the list; spontaneous ones from the window system,
    // such as a restore, keep the list as it is.
    if (!e->spontaneous())
        FormShow();
}

void TTargetCADForm::FormShow()
{
    // Centred on its screen at each opening.
    if (QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
    // With no loader or no file, the list and both fields keep what they held, and nothing is
    // selected anew.
    const std::optional<QStringList> lines = m_load ? m_load() : std::nullopt;
    if (!lines)
        return;
    QStringList sorted = *lines;
    // A stable sort keeps the file order of lines that pickListLess ranks as equal.
    std::stable_sort(sorted.begin(), sorted.end(), pickListLess);
    ListBox1->clear();
    ListBox1->addItems(sorted);
    // When no line carries the current ProgID, the fields keep their earlier text.
    const int i = findEntry(sorted, toQ(cad::TargetProgID));
    if (i >= 0) {
        select(i);
        ListBox1Click();
    }
}

void TTargetCADForm::ListBox1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // A current item that is not selected, as after select(-1), does not count.
    if (!item || !item->isSelected())
        return;
    const QString entry = item->text();
    // Without a tab, the whole line goes to the ProgID field and the name is empty; with several
    // tabs, "A\tB\tC" gives "A" and "B\tC".
    const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
    Edit1->setText(tab < 0 ? QString() : entry.left(tab));
    Edit2->setText(tab < 0 ? entry : entry.mid(tab + 1));
}

void TTargetCADForm::SpeedButton1Click()
{
    const QString entry = fieldsEntry();
    const QStringList list = entries();
    // upper_bound places the entry after any equal ones, so a duplicate goes behind its twin.
    const int at = int(std::upper_bound(list.begin(), list.end(), entry, pickListLess) - list.begin());
    ListBox1->insertItem(at, entry);
    // Selects the first line with this text, which for a duplicate is the older one.
    select(int(entries().indexOf(entry)));
    ListBox1Click();
    save();
}

void TTargetCADForm::SpeedButton2Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    const int i = ListBox1->currentRow();
    // takeItem hands the item over, so it must be deleted here.
    delete ListBox1->takeItem(i);
    Edit1->clear();
    Edit2->clear();
    const int count = ListBox1->count();
    // The entry that followed, unless the removed one was the last or the
    // second-to-last: then the one before it.
    int next = -1;
    // Count is taken after the removal: removing row 2 of 5 leaves 4 rows and selects row 2 (the
    // follower); removing row 3 of 5 selects row 2; removing the only row gives -1 and selects
    // nothing.
    if (i + 1 < count)
        next = i;
    else if (i - 1 >= 0)
        next = i - 1;
    select(next);
    if (next >= 0)
        ListBox1Click();
    save();
}

void TTargetCADForm::SpeedButton3Click()
{
    const QString entry = fieldsEntry();
    QListWidgetItem *item = ListBox1->currentItem();
    // A selected line is rewritten where it stands; with none selected, the entry is appended at
    // the end, unsorted.
    if (item && item->isSelected()) {
        item->setText(entry);  // keeps its place even out of order
    } else {
        ListBox1->addItem(entry);
    }
    save();
}

bool TTargetCADForm::Edit1KeyPress(QKeyEvent *e)
{
    // Every other key passes on to the field.
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    SpeedButton3Click();
    return true;
}

void TTargetCADForm::Button1Click()
{
    // The caption takes the name field as it stands, whatever line is selected.
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(kTitle + QStringLiteral(" [ ") + Edit1->text() + QStringLiteral(" ]"));
    // The ProgID comes from the field, not from the list, so it need not be in the list.
    cad::TargetProgID = fromQ(Edit2->text());
    accept();
}

bool TTargetCADForm::eventFilter(QObject *watched, QEvent *event)
{
    // A key press in either field is consumed only when Edit1KeyPress handles it, that is, on
    // Enter.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress)
        return Edit1KeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

QString TTargetCADForm::fieldsEntry() const
{
    return Edit1->text() + QLatin1Char('\t') + Edit2->text();
}

void TTargetCADForm::select(int row)
{
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(row);  // -1 clears the current item
    if (row >= 0)
        ListBox1->item(row)->setSelected(true);
}

void TTargetCADForm::save()
{
    // Without a saver, changes live only in the list for this run.
    if (m_save)
        m_save(entries());
}
