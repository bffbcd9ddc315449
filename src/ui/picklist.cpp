/*
 * Supplies the page combo boxes that hold tag lists: built-in fallback contents, a fixed sort
 * order, the rule that turns a remembered index into a selection, and helpers that build, fill,
 * select in and read back a combo. fillPickList sorts with sortedPickList, then selects through
 * selectPickIndex, which applies pickIndex to the combo's count.
 */
#include "ui/picklist.h"

#include "ui/onelinefield.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

QStringList builtInTagList()
{
    return {QStringLiteral("JCMNT1:コメント１"), QStringLiteral("JCMNT2:コメント２"), QStringLiteral("NAME:機器名"),
            QStringLiteral("NAME1:機器名１"), QStringLiteral("SENBAN:線番")};
}

QStringList builtInTagSets()
{
    return {QStringLiteral("I/Oコメント,PIN1,IOADRS,JCMNT1,JCMNT2"), QStringLiteral("機器,NAME,NAME1,RATING,TYPE"),
            QStringLiteral("図枠IFS,CST,CST1,TITLE,TITLE1,DWGNO,REVNO,PAGEN,PAGEM,ENAM,EDATE,CNAM,CDATE,ANAM,ADATE"),
            QStringLiteral("図枠TTL,BITEM7,BITEM5,ZITEM2,ZITEM3,ZITEM1,ZSHEET,FILE3,ZITEM10,ZITEM9,"
                           "ZITEM8,BITEM2,ZITEM5,BITEM3,ZITEM6,BITEM4,ZITEM7,ZSEIHIN,PAGE"),
            QStringLiteral("線番,SENBAN")};
}

bool pickListLess(const QString &a, const QString &b)
{
    // One fixed Japanese collation, whatever the user's locale: "NAME:"
    // sorts before "NAME1:" as on Windows, kana and kanji in Japanese order.
    static const QCollator collator = [] {
        // Built once, on the first call, through an immediately invoked lambda, because setting
        // the case sensitivity needs a statement.
        QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

QStringList sortedPickList(QStringList items)
{
    // Stable, so items the collator counts as equal keep their input order.
    std::stable_sort(items.begin(), items.end(), pickListLess);
    return items;
}

int sortedInsertPosition(const QStringList &items, const QString &item)
{
    // items must already be sorted by pickListLess. Equal items are passed over: with {"NAME",
    // "NAME", "TYPE"} and "NAME", the result is 2.
    return int(std::upper_bound(items.begin(), items.end(), item, pickListLess) - items.begin());
}

// With count 3: k 2 gives 2, k -1 gives -1, k 5 gives 0. With count 0, every k gives -1.
int pickIndex(int k, int count)
{
    if (k < count)
        return k < 0 ? -1 : k;
    return count > 0 ? 0 : -1;
}

QComboBox *makePickList(QWidget *parent, const QString &name, int left, int top, int width, int height, bool editable)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->setMaxVisibleItems(16);
    combo->setGeometry(left, top, width, height);
    if (editable) {
        // Every item is written to its list file at close; a line break
        // would split an entry there.
        combo->setInsertPolicy(QComboBox::NoInsert);
        keepOneLine(combo->lineEdit());
        // Picking an entry moves the cursor to the start, as selectPickIndex does after a
        // selection made in code.
        QObject::connect(combo, &QComboBox::activated, combo, [combo] { combo->lineEdit()->setCursorPosition(0); });
    }
    return combo;
}

void fillPickList(QComboBox *combo, const QStringList &items, int k)
{
    combo->clear();
    combo->addItems(sortedPickList(items));
    selectPickIndex(combo, k);
}

void selectPickIndex(QComboBox *combo, int k)
{
    combo->setCurrentIndex(pickIndex(k, combo->count()));
    // Index -1 leaves nothing selected. An editable combo's text is also emptied, so its field
    // shows nothing.
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
    // Show an entry from its start: the tag before the colon is what counts.
    if (QLineEdit *edit = combo->lineEdit())
        edit->setCursorPosition(0);
}

QStringList pickListItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}
