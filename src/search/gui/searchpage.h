#pragma once

#include "search/searchdocument.h"

#include "state/busystate.h"
#include "ui/busylook.h"

#include <QWidget>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class GridView;

// The page "TEXT 検索・編集": the search over the whole drawing and the
// result grid StringGrid2 with its editing, write-back and locating. The
// work is done by the tab's document; the handlers read the controls, call
// it and show the outcome. The busy state is all it shares with other pages.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    // What the settings file keeps of this page.
    struct Settings {
        bool Sentou = false;       // CheckBox3
        bool UpperCase = true;     // CheckBox4
        bool Enter = true;         // CheckBox5
        bool AttEnterDown = true;  // CheckBox8
    };

    // `doc` and `busy` are the main window's and outlive the page.
    SearchPage(SearchDocument &doc, BusyState &busy, QStatusBar *status, QWidget *parent = nullptr);
    ~SearchPage() override;

    Settings settings() const;
    void applySettings(const Settings &s);

    // Edit3 turns typed letters to upper case while this is on.
    void setEdit3UpperCase(bool on);
    bool edit3UpperCase() const { return m_upperCase; }

    QLabel *Label7 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label6 = nullptr;
    QToolButton *SpeedButton14 = nullptr;
    QToolButton *SpeedButton15 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    GridView *StringGrid2 = nullptr;

    // Handlers, wired in the constructor; each runs under the error guard.
    void SpeedButton14Click();
    void SpeedButton15Click();
    void Edit3KeyPress();
    void CheckBox3Click();
    void CheckBox4Click();
    void StringGrid2Click();
    void StringGrid2GetEditText(int col, int row);
    // True when the key was taken (the grid and the editor do not see it).
    bool StringGrid2KeyDown(int key, Qt::KeyboardModifiers modifiers);

private:
    void wire();
    bool isActivePage() const;
    void setStatus(int panel, const QString &text);
    void enterWrite();
    void showBusy();

    SearchDocument &m_doc;
    BusyState &m_busy;
    QStatusBar *m_status = nullptr;
    bool m_upperCase = false;
    BusyLook m_look;
    int m_busyListener = -1;
};
