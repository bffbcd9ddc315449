#pragma once

#include "ui/busylook.h"

#include <QColor>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class BusyState;
class LineEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
struct TextDocument;

// Page "TEXT, 属性編集": fetch picked texts or attributes into the line
// editor, write them back, align them, and the page's status feedback.
// The handlers read the controls and call the plain fetch, write-back and
// align functions over the tab's document; the main window owns the timer,
// the settings file and the dialogs behind SpeedButton7 and SpeedButton9.
class TextEditTab : public QWidget {
    Q_OBJECT
public:
    // What the settings file keeps of this page.
    struct Settings {
        bool Sort = true;      // CheckBox1
        QString AttTag;        // text shown in ComboBox1; written, never applied
        int AttTagIndex1 = 0;  // selected item of ComboBox1
    };

    // `doc` and `busy` are the main window's and outlive the page; `status`
    // is its status bar with the two panels (ui/statuspanels.h), not owned.
    TextEditTab(TextDocument &doc, BusyState &busy, QStatusBar *status, QWidget *parent = nullptr);
    ~TextEditTab() override;

    QToolButton *SpeedButton1 = nullptr;  // TEXT
    QToolButton *SpeedButton2 = nullptr;  // write-back
    QToolButton *SpeedButton6 = nullptr;  // align
    QLabel *Label3 = nullptr;
    QLineEdit *Edit1 = nullptr;           // dX
    QToolButton *SpeedButton8 = nullptr;  // ATTR
    QComboBox *ComboBox1 = nullptr;       // tag list
    QToolButton *SpeedButton9 = nullptr;  // tag list dialog
    QLabel *Label4 = nullptr;
    QLineEdit *Edit2 = nullptr;           // dY
    QLabel *Label1 = nullptr;             // data count
    QLabel *Label2 = nullptr;             // progress
    QToolButton *SpeedButton7 = nullptr;  // target CAD dialog
    QCheckBox *CheckBox1 = nullptr;       // coordinate order
    QToolButton *SpeedButton3 = nullptr;  // select all
    QToolButton *SpeedButton5 = nullptr;  // abort
    QToolButton *SpeedButton4 = nullptr;  // Undo
    LineEditor *editor = nullptr;

    void SpeedButton1Click();
    void SpeedButton8Click();
    void SpeedButton2Click();
    void SpeedButton6Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Edit1KeyPress();  // Enter
    void Edit2KeyPress();  // Enter
    void editorCtrlEnter();

    // Editor snapshot of the text tools: true takes it, false restores it.
    void UndoMark(bool flag);

    // One tick of the status timer; the main window calls it only while
    // this page is active.
    void timerTick();

    // The tag list's items (sorted) and the settings over them: apply
    // after the items are in, so the remembered index finds them.
    void setTagList(const QStringList &items);
    QStringList tagList() const;
    Settings settings() const;
    void applySettings(const Settings &s);

    // The program's busy state and this page's document.
    BusyState &busyState() const { return m_busy; }
    TextDocument &document() const { return m_doc; }
    // A command of the program runs: the editor is read-only, the page's
    // commands are off, and "中止" acts on this page's own command only.
    bool isBusy() const;

    // dX and dY as the fields read: locale format, 0 when not a number.
    double dX() const;
    double dY() const;

signals:
    void targetCadRequested();
    void tagListRequested();

private:
    void wire();
    void clearFeedback();
    void showRecords();
    void proposeStep(bool withMessage);
    void showProgress(int current, int total);
    void showPanel(int index, const QString &text);
    using RunGuard = QScopeGuard<std::function<void()>>;
    [[nodiscard]] RunGuard startRun();
    void showBusy();

    TextDocument &m_doc;
    BusyState &m_busy;
    QStatusBar *m_status;
    QColor m_windowColour;
    BusyLook m_look;
    int m_busyListener = -1;
};
