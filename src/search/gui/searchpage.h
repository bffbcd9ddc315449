#pragma once

#include "cells/cellmatrix.h"
#include "ui/busylook.h"

#include <QAbstractItemView>
#include <QWidget>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class ResultGridModel;
class ResultGridView;
class BusyState;
struct SearchDocument;

// The page "TEXT 検索・編集": the search over the whole drawing and the
// result grid StringGrid2 with its editing, write-back and locating. The
// work is done by the search library's plain functions; the handlers read
// the controls, call them and show the outcome.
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
    void setEdit3UpperCase(bool on) { m_upperCase = on; }
    bool edit3UpperCase() const { return m_upperCase; }

    // The cells behind StringGrid2 (text and record number per row).
    const cells::CellMatrix &gridCells() const { return m_cells; }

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
    ResultGridView *StringGrid2 = nullptr;

    // Handlers, wired in the constructor; each runs under the error guard.
    void SpeedButton14Click();
    void SpeedButton15Click();
    void Edit3KeyPress();
    void CheckBox3Click();
    void CheckBox4Click();
    void StringGrid2Click();
    void StringGrid2GetEditText(int col, int row);
    // True when the key was taken (the grid and the editor do not see it).
    bool StringGrid2KeyDown(QKeyEvent *event, QWidget *editor);

private:
    void wire();
    bool isActivePage() const;
    void setStatus(int panel, const QString &text);
    // Row `row` current without running the click handler.
    void setCurrentRowQuietly(int row);
    void syncViewToCells();
    void showEmptyGrid();
    void enterWrite();
    void enterNavigate();
    void showBusy();

    SearchDocument &m_doc;
    BusyState &m_busy;
    QStatusBar *m_status = nullptr;
    cells::CellMatrix m_cells;
    ResultGridModel *m_model = nullptr;
    bool m_upperCase = false;
    bool m_quiet = false;  // moves of the current cell that must not run the click handler
    BusyLook m_look;
    QAbstractItemView::EditTriggers m_editTriggers;
    int m_busyListener = -1;
};
