#pragma once

#include "attrgrid/records.h"

#include "cells/cellgrid.h"
#include "state/busystate.h"

#include "attrgrid/gui/attrgridmenu.h"

#include "ui/busylook.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class GridModel;
struct FetchHooks;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QProgressBar;
class QStatusBar;
class QToolButton;

// Page " 属性編集": fetch block references' attributes by tag set into
// StringGrid1, edit them there, and write them back. The handlers read the
// controls and call the plain fetch, write-back and cell functions over
// the tab's records and grid (AttrGridData); the program's busy state is
// all it shares with other pages.
class AttrGridPage : public QWidget {
    Q_OBJECT
public:
    // What the settings file keeps of this page.
    struct Settings {
        int AttTagIndex2 = 0;     // selected item of ComboBox2
        bool Cursor = true;       // CheckBox2
        bool ZoomCenter = false;  // CheckBox6
        bool AttEnter = true;     // CheckBox7
    };

    // `data` and `busy` are the main window's and outlive the page.
    AttrGridPage(AttrGridData &data, BusyState &busy, QStatusBar *status, QMenu *gridMenu, QWidget *parent = nullptr);
    ~AttrGridPage() override;

    QComboBox *ComboBox2 = nullptr;        // tag sets
    QToolButton *SpeedButton10 = nullptr;  // 取得
    QToolButton *SpeedButton12 = nullptr;  // 中止
    QToolButton *SpeedButton11 = nullptr;  // 更新
    QToolButton *SpeedButton13 = nullptr;  // UNDO
    QLabel *Label5 = nullptr;              // progress text
    QCheckBox *CheckBox2 = nullptr;        // Enter=[ ↓ ]
    QCheckBox *CheckBox7 = nullptr;        // Enter = 更新
    QCheckBox *CheckBox6 = nullptr;        // PAN (Zoom Center)
    GridView *StringGrid1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // PopupMenu2's items (their handlers are AttrGridMenu's).
    QAction *AG1 = nullptr, *AG2 = nullptr, *N32 = nullptr, *N33 = nullptr, *N35 = nullptr, *N36 = nullptr,
            *N31 = nullptr;

    GridModel *model() const;
    GridToolDialogs dialogs;
    // The tag set file; beside the executable unless the main window says otherwise.
    std::function<QString()> tagSetFilePath;
    // Opens a file in the system's text editor; tests replace it.
    std::function<void(const QString &)> openTextEditor;

    void SpeedButton10Click();  // fetch
    void SpeedButton11Click();  // write-back
    void SpeedButton12Click();  // abort
    void SpeedButton13Click();  // UNDO
    void StringGrid1Click();
    void StringGrid1FixedCellClick(int col, int row);
    void StringGrid1GetEditText(int col, int row);
    bool StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);  // true: consumed
    void StringGrid1MouseDown(QMouseEvent *event);
    bool StringGrid1MouseMove(QMouseEvent *event);
    void StringGrid1MouseUp(QMouseEvent *event);

    void ClearGrid();
    void FitColWidths(int margin);
    // The selected rectangle of data cells, in cell coordinates.
    cells::Selection selection() const;
    // The tag sets' items (sorted) and the settings over them: apply after
    // the items are in, so the remembered index finds them.
    void setTagSets(const QStringList &items);
    Settings settings() const;
    void applySettings(const Settings &s);

    // A fetch is running: only "中止" acts.
    bool fetching() const { return m_fetching; }

signals:
    // A fetch began: the text tab clears its labels and takes attribute mode.
    void fetchStarted();

private:
    void buildGrid(QMenu *gridMenu);
    void buildMenu(QMenu *menu);
    void wire();
    // Every handler runs through here: under the error guard, and refused
    // while any command of the program runs unless it is the abort.
    void run(const std::function<void()> &handler, bool duringFetch = false);
    void showBusy();
    FetchHooks fetchHooks();
    void endFetch(BusyState::Command &command);
    void enterKey();
    void writeCellNow(int col, int row);
    void setPanel(int index, const QString &text);
    QString tagSetPath() const;

    BusyState &m_busy;
    AttrGridData &m_data;
    const AttrMarks m_marks{m_data};
    QStatusBar *m_status;
    bool m_fetching = false;
    BusyLook m_look;
    int m_busyListener = -1;
};
