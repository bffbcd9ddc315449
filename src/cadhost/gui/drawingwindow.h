#pragma once

#include "cadhost/drawingtypes.h"
#include "cadhost/picker.h"

#include "cad/qt/markersurface.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QEventLoop;
class QLabel;
class QTabWidget;

namespace dxf {
class DrawingFile;
}

namespace cadhost {

class DrawingView;
class Host;

class Drawing;

// The drawing host's window, the CAD window of the built-in host: shows
// the host's open drawings as tabs, the current tab being the active
// drawing; runs the picks of SelectOnScreen and GetSubEntity in a nested
// event loop, shows the ZoomToPoint marker, and undoes and redoes the
// active drawing's undo steps. Its native id is the HWND of the
// application and of every document. Closing it stops the host, as
// closing a CAD does. It opens DXF files as further drawings (File menu,
// a dropped file, the program's command line, Documents.Open) and saves
// the active one; unsaved changes mark the title and tab and are asked
// about before they would be lost.
class DrawingWindow : public QMainWindow, public cad::MarkerSurface, public Picker {
    Q_OBJECT
public:
    explicit DrawingWindow(Host &host, QWidget *parent = nullptr);
    ~DrawingWindow() override;

    // The active drawing's view.
    DrawingView *view() const;
    QTabWidget *tabs() const { return m_tabs; }
    QString prompt() const;
    bool isPicking() const { return m_loop != nullptr; }

    // --- DXF files -------------------------------------------------------------------
    // Each reports a failure in a message box and returns false. Opening
    // adds the file as another drawing and makes it active (a file already
    // open is made active again); one that cannot be read adds nothing.
    // `encoding` (a name of dxf::encodingChoices) overrides the file's
    // own; empty: $DWGCODEPAGE, else what the content is.
    bool openFile(const QString &path, const QString &encoding = {});
    // The active drawing: to its file, else as Save As; or into `path`.
    bool save();
    bool saveAs(const QString &path);
    QString filePath() const;  // the active drawing's file; empty: never saved
    bool isModified() const;   // the active drawing
    // The active drawing's encoding as the status bar shows it: "ANSI_932",
    // "ANSI_932 (推定)" when read from the content, "ANSI_1252 (指定)" when
    // chosen on opening; empty for a drawing that came from no file.
    QString encodingText() const;
    // Closes the drawing of that tab, asking about unsaved changes first;
    // false when the user chose to keep it, a pick runs, or it is the last
    // drawing open.
    bool closeDrawing(int index);
    // Before the program ends with this window open: asks about each
    // drawing's unsaved changes as closing does; false when the user chose
    // to stay.
    bool confirmQuit();

    // --- Picker ---------------------------------------------------------------------
    std::optional<std::vector<EntityId>> selectOnScreen(const SelectionFilter &filter) override;
    std::optional<SubEntityPick> getSubEntity(const std::u16string &prompt) override;

    // --- cad::MarkerSurface: points are view pixels --------------------------------
    void drawMarker(int penWidth, bool xorMode, std::uint32_t rgb, std::span<const cad::PixelPoint> points) override;

signals:
    // A pick started; tests and the program may react once the loop runs.
    void pickStarted();
    // The window was closed and the host stopped with it.
    void hostStopped();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What the window keeps of one open drawing, in the host's order.
    struct Document {
        Drawing *drawing = nullptr;
        DrawingView *view = nullptr;
        std::unique_ptr<dxf::DrawingFile> file;  // the DXF file it came from
        bool encodingChosen = false;             // read in the encoding the user chose
        QString path;
        std::pair<std::uint64_t, std::uint64_t> savedState;  // Drawing::changeState() when last saved or read
        int observer = 0;
    };
    Document &current();
    const Document &current() const;
    // Views for drawings the host added; the active one's tab current.
    void syncDocuments();
    void addDocument(Drawing &drawing);
    void drawingChanged(Document &doc, DrawingEvent event);
    void updateTab(int index);
    bool maybeSave(Document &doc);
    bool isModified(const Document &doc) const;
    static QString encodingText(const Document &doc);
    bool runPick();
    void bringToFront();
    void setPrompt(const QString &text);
    void updateActions();
    void undo();
    void redo();
    void openTriggered();
    void saveAsTriggered();
    void updateTitle();
    QString askSavePath();
    // The file dialog with a choice of encoding; false when cancelled.
    bool askOpenPath(QString &path, QString &encoding);

    Host &m_host;
    QTabWidget *m_tabs = nullptr;
    std::vector<std::unique_ptr<Document>> m_documents;
    // Files read by the host's loader, until their drawing gets its tab.
    struct Loaded {
        const Drawing *drawing;
        std::unique_ptr<dxf::DrawingFile> file;
        bool encodingChosen;
    };
    std::vector<Loaded> m_loaded;
    std::string m_openEncoding;  // for the loader: the encoding openFile was given
    QLabel *m_promptLabel = nullptr;
    QLabel *m_coordinateLabel = nullptr;
    QLabel *m_encodingLabel = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_zoomExtentsAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QEventLoop *m_loop = nullptr;
    QString m_basePrompt;
    int m_documentObserver = 0;
    bool m_actionsPending = false;
};

}  // namespace cadhost
