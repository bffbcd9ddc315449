#pragma once

#include "app/appfiles.h"
#include "attrgrid/gui/attrgridpage.h"
#include "attrgrid/records.h"
#include "search/gui/searchpage.h"
#include "search/searchdocument.h"
#include "state/busystate.h"
#include "textedit/gui/lineeditor.h"
#include "textedit/gui/textedittab.h"
#include "textedit/textdocument.h"
#include "ui/textfile.h"

#include <QWidget>

#include <memory>
#include <optional>

using TextTab = TextEditTab;

class QAction;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTimer;
class TTargetCADForm;
class TTalvoAttForm;
class TTalvoKasanForm;
class TTalvoRenbanForm;
class TTalvoTikanForm;
class EditorMenu;
struct Settings;

namespace cad {
class TMessageFilter;
}

// The program's one window: three tab pages over a two-panel status bar,
// always on top. Owns each page's document and the busy state they share;
// the pages hold their own commands.
class TTalvoMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TTalvoMainForm(AppFiles files, QWidget *parent = nullptr);
    ~TTalvoMainForm() override;  // FormDestroy

    // The dialog behind "CAD"; created after this window, not owned.
    void setTargetCADForm(TTargetCADForm *form) { m_targetCad = form; }
    // The dialogs of the text tools and the tag list, created after this
    // window and kept; not owned. The editor's context menu joins with them.
    struct Dialogs {
        TTalvoTikanForm *tikan = nullptr;
        TTalvoKasanForm *kasan = nullptr;
        TTalvoRenbanForm *renban = nullptr;
        TTalvoAttForm *att = nullptr;
    };
    void setDialogs(const Dialogs &dialogs);
    const Dialogs &dialogs() const { return m_dialogs; }
    EditorMenu *editorMenu() const { return m_editorMenu; }
    void SpeedButton9Click();
    // Reads and rewrites the target CAD list file for that dialog.
    std::optional<QStringList> loadTargetCadList();
    void saveTargetCadList(const QStringList &entries);

    BusyState &busy() { return m_busy; }
    TextDocument &textDocument() { return m_text; }
    AttrGridData &attrData() { return m_attr; }
    SearchDocument &searchDocument() { return m_search; }
    TextTab *textTab() const { return m_textTab; }
    AttrGridPage *attrPage() const { return m_attrPage; }
    SearchPage *searchPage() const { return m_searchPage; }
    const AppFiles &files() const { return m_files; }

    void FormCreate();
    bool FormCloseQuery();
    void FormResize();
    void PageControl1Change();
    void N25Click();
    void SpeedButton7Click();
    void Timer1Timer();

    // Frame.
    QStatusBar *StatusBar1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TEST = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr;  // the line editor's; other items join before N25
    QMenu *PopupMenu2 = nullptr;  // StringGrid1's
    QAction *N25 = nullptr;       // "バージョン情報"

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildPages();
    // Settings and list files (mainform_settings.cpp).
    QPoint centredPosition() const;
    Settings readSettingsFile() const;
    void applySettings(const Settings &s);
    Settings currentSettings() const;
    void loadPickLists();
    void saveSettingsAndTagList();

    // Declared before the pages, which refer to them; ~TTalvoMainForm
    // deletes the pages first all the same.
    BusyState m_busy;
    TextDocument m_text;
    AttrGridData m_attr;
    SearchDocument m_search;
    AppFiles m_files;
    TextTab *m_textTab = nullptr;
    AttrGridPage *m_attrPage = nullptr;
    SearchPage *m_searchPage = nullptr;
    TTargetCADForm *m_targetCad = nullptr;
    Dialogs m_dialogs;
    EditorMenu *m_editorMenu = nullptr;
    std::unique_ptr<cad::TMessageFilter> m_messageFilter;
    TextFormat m_tagListFormat;     // written back as the tag list was read
    TextFormat m_targetListFormat;  // the same for the target CAD list
};
