// The main window's settings file and list files: read at creation,
// written at close.
#include "app/mainform.h"

#include "ui/messages.h"
#include "ui/picklist.h"
#include "app/inidocument.h"
#include "app/settings.h"
#include "cad/connection.h"
#include "ui/qstr.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
// Resolved through m_files like the other list files, so it moves to the user directory when the
// executable's directory is read-only.
const QString kTargetCadFileName = QStringLiteral("TargetCAD_APIVersion.txt");
}

QPoint TTalvoMainForm::centredPosition() const
{
    // With no primary screen the result is (0, 0).
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Example: a 1920×1080 screen and a 324×320 window with 8-pixel side frames and a 31-pixel
    // title bar give ((1920-340)/2, (1080-359)/2) = (790, 360).
    const QSize s = screen->geometry().size();
    // The outer size: frameGeometry() of a window never shown is its client
    // size, so the frame comes from the native window's margins.
    QSize w = size();
    // The handle exists only after the native window is created, which FormCreate forces with
    // winId() first; without it only the client size would be centred.
    if (const QWindow *h = windowHandle()) {
        const QMargins m = h->frameMargins();
        w += QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    // div truncates towards zero, as C++ integer division does.
    return {(s.width() - w.width()) / 2, (s.height() - w.height()) / 2};
}

Settings TTalvoMainForm::readSettingsFile() const
{
    const IniDocument ini = IniDocument::load(m_files.readPath(m_files.iniFileName()));
    // The centred position goes along as the default for a file that gives none.
    return readSettings(ini, centredPosition());
}

void TTalvoMainForm::applySettings(const Settings &s)
{
    // FormCreate calls this only after loadPickLists, since the pages' saved indices refer into
    // those lists.
    m_textTab->applySettings({s.Sort, s.AttTag, s.AttTagIndex1});
    m_attrPage->applySettings({s.AttTagIndex2, s.Cursor, s.ZoomCenter, s.AttEnter});
    m_searchPage->applySettings({s.Sentou, s.UpperCase, s.Enter, s.AttEnterDown});
}

Settings TTalvoMainForm::currentSettings() const
{
    const TextEditTab::Settings text = m_textTab->settings();
    const AttrGridPage::Settings grid = m_attrPage->settings();
    const SearchPage::Settings search = m_searchPage->settings();
    Settings s;
    // pos() is the frame's top-left, the same point move() set from the file at creation.
    s.Left = pos().x();
    s.Top = pos().y();
    s.ProgID = toQ(cad::TargetProgID);
    s.Sort = text.Sort;
    s.AttTag = text.AttTag;
    s.AttTagIndex2 = grid.AttTagIndex2;
    s.Cursor = grid.Cursor;
    s.AttTagIndex1 = text.AttTagIndex1;
    s.Sentou = search.Sentou;
    s.UpperCase = search.UpperCase;
    s.Enter = search.Enter;
    s.ZoomCenter = grid.ZoomCenter;
    s.AttEnter = grid.AttEnter;
    s.AttEnterDown = search.AttEnterDown;
    return s;
}

void TTalvoMainForm::loadPickLists()
{
    QStringList tags = builtInTagList();
    // A readable file replaces the built-in list, and its format is kept so the save writes the
    // list back the same way.
    if (auto file = readTextFile(m_files.readPath(kTagListFileName))) {
        tags = file->lines;
        m_tagListFormat = file->format;
    }
    m_textTab->setTagList(tags);

    QStringList sets = builtInTagSets();
    // The tag sets are only read here; their format is not kept because this window never writes
    // them.
    if (auto file = readTextFile(m_files.readPath(kTagSetFileName)))
        sets = file->lines;
    m_attrPage->setTagSets(sets);
}

void TTalvoMainForm::saveSettingsAndTagList()
{
    // Each write is reported on its own; a failed one never keeps the
    // window open nor stops the other.
    try {
        const QString path = m_files.readPath(m_files.iniFileName());
        // Loaded first so the settings are written into the existing document rather than a blank
        // one; it is read through readPath but saved through writePath, so a user copy is the one
        // updated when it exists.
        IniDocument ini = IniDocument::load(path);
        writeSettings(ini, currentSettings());
        ini.save(m_files.writePath(m_files.iniFileName()));
    } catch (const std::exception &e) {
        ShowErrorReport(e);
    }
    try {
        // With no tag list file read, m_tagListFormat is still default-constructed.
        writeTextFile(m_files.writePath(kTagListFileName), m_textTab->tagList(), m_tagListFormat);
    } catch (const std::exception &e) {
        ShowErrorReport(e);
    }
}

std::optional<QStringList> TTalvoMainForm::loadTargetCadList()
{
    auto file = readTextFile(m_files.readPath(kTargetCadFileName));
    if (!file)
        return std::nullopt;
    // Updated only on a successful read, so saveTargetCadList writes in the format of the last
    // list read.
    m_targetListFormat = file->format;
    return file->lines;
}

void TTalvoMainForm::saveTargetCadList(const QStringList &entries)
{
    try {
        writeTextFile(m_files.writePath(kTargetCadFileName), entries, m_targetListFormat);
    } catch (const std::exception &e) {
        ShowErrorReport(e);
    }
}
