/*
 * Builds StringGrid1's context menu and runs each of its items through the target's run hook. The
 * two tag-set items open the tag set file in a text editor or reload the combo box from it. The
 * cell-tool items close the grid's editor, take the selection, ask the matching dialog hook when
 * one is given, and hand the answer to the attrgrid tools on the grid document. Every hook and
 * dialog is read from m_target at the moment an item runs.
 */
#include "attrgrid/gui/attrgridmenu.h"

#include "attrgrid/gridtools.h"
#include "cells/gui/gridview.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/picklist.h"
#include "ui/textfile.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QUrl>

namespace {

// The system's text editor, started without a shell.
bool openInTextEditor(const QString &path)
{
#ifdef Q_OS_WIN
    // Notepad is started directly with a native path; on other systems the file's default
    // application opens it through a file URL.
    return QProcess::startDetached(QStringLiteral("notepad"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

}  // namespace

AttrGridMenu::AttrGridMenu(QMenu *menu, AttrGridMenuTarget target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
{
    // Each action's triggered signal goes through m_target.run, so the page's guard and busy check
    // apply to every item; handler is a pointer to the member that does the work.
    auto item = [&](const char *name, const QString &caption, void (AttrGridMenu::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        guardedConnect(a, &QAction::triggered, this,
                       [this, handler] { m_target.run([this, handler] { (this->*handler)(); }); });
        return a;
    };
    auto separator = [&](const char *name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };
    // Separators keep their places even where they are adjacent or at an edge, as Qt would
    // otherwise collapse them.
    menu->setSeparatorsCollapsible(false);
    AG1 = item("AG1", QStringLiteral("■TAG リスト編集(メモ帳起動)"), &AttrGridMenu::AG1Click);
    AG2 = item("AG2", QStringLiteral("■TAG リストを再読み込み"), &AttrGridMenu::AG2Click);
    separator("N38");
    N32 = item("N32", QStringLiteral("選択範囲のスペース以外を全角に"), &AttrGridMenu::N32Click);
    N33 = item("N33", QStringLiteral("選択範囲を半角に"), &AttrGridMenu::N33Click);
    separator("N34");
    N35 = item("N35", QStringLiteral("選択範囲を置換"), &AttrGridMenu::N35Click);
    N36 = item("N36", QStringLiteral("選択範囲の半角数字を加算"), &AttrGridMenu::N36Click);
    separator("N37");
    N31 = item("N31", QStringLiteral("連番作成"), &AttrGridMenu::N31Click);
}

cells::Selection AttrGridMenu::closeAndSelect()
{
    m_target.grid->closeEditor();
    return m_target.grid->selection();
}

void AttrGridMenu::AG1Click()
{
    const QString path = m_target.tagSetPath();
    if (!QFileInfo::exists(path)) {
        ShowInformation(path + QChar(10) + QStringLiteral("ファイルが見つかりません．"), m_target.owner);
        return;
    }
    // A page-supplied editor hook takes precedence; an empty one falls back to the system editor.
    if (*m_target.openTextEditor)
        (*m_target.openTextEditor)(path);
    else
        openInTextEditor(path);
}

void AttrGridMenu::AG2Click()
{
    const QString path = m_target.tagSetPath();
    // A missing file is ignored silently here, while AG1 tells the user.
    if (!QFileInfo::exists(path))
        return;
    // The current index is read before the list is refilled and is passed to fillPickList with the
    // new lines.
    const int index = m_target.tagSets->currentIndex();
    // When the file cannot be read, the list stays as it was.
    if (const auto file = readTextFile(path))
        fillPickList(m_target.tagSets, file->lines, index);
}

void AttrGridMenu::N32Click()
{
    attrgrid::FullWidthCells(*m_target.doc, closeAndSelect());
}

void AttrGridMenu::N33Click()
{
    attrgrid::HalfWidthCells(*m_target.doc, closeAndSelect());
}

void AttrGridMenu::N35Click()
{
    const cells::Selection sel = closeAndSelect();
    if (!m_target.dialogs->replace)
        return;  // no dialogs given (a page on its own)
    // The dialog opens with the text of the selection's top-left cell as its search.
    const auto request = m_target.dialogs->replace(m_target.doc->cellText(sel.left, sel.top));
    if (request)
        attrgrid::ReplaceCells(*m_target.doc, sel, request->first, request->second);
}

void AttrGridMenu::N36Click()
{
    const cells::Selection sel = closeAndSelect();
    // As in N35, a page without dialogs makes this item do nothing.
    if (!m_target.dialogs->addition)
        return;
    if (const auto options = m_target.dialogs->addition())
        attrgrid::AddToCells(*m_target.doc, sel, *options);
}

void AttrGridMenu::N31Click()
{
    const cells::Selection sel = closeAndSelect();
    if (!m_target.dialogs->serial)
        return;
    const auto run = m_target.dialogs->serial();
    if (!run)
        return;
    cells::GridDocument &doc = *m_target.doc;
    // The last row is rowCount() − 1, and the run always goes into the current column, whatever
    // columns the selection spans.
    const auto rows = attrgrid::serialRows(sel, doc.currentRow(), doc.rowCount() - 1);
    attrgrid::SerialIntoColumn(doc, doc.currentCol(), rows, *run);
}
