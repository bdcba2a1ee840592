// The main window: explorer tree, directory view, settings, playlist buttons and playlist on
// one borderless 924 x 768 skin.
//
// The handlers keep their form names (AddBtnClick, VETEnter, ...). What is logic (the file
// format, Add's rule, the landing rule, the button table) lives in core/playlist; the
// handlers only move texts between the widgets and those functions.
#pragma once

#include <memory>

#include <QStringList>
#include <QWidget>

#include "core/playlist/button_enabling.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;


namespace quillmar::ui {

class ExplorerTree;
class FilenameEdit;
class PlaylistView;
class RunnerHost;
class DirectoryView;
class TEditForm;
}  // namespace quillmar::ui

namespace quillmar::skin {
class TCoolButton;
class TCoolForm;
}  // namespace quillmar::skin

namespace quillmar::ui {

class TMainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 924;
    static constexpr int kHeight = 768;
    static constexpr const char* kCaption = "Quillmar (JX 09/03)";

    // `arguments` as the program got them: the first after the program name may name a
    // playlist to load at start-up.
    explicit TMainForm(const QStringList& arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Controls.
    skin::TCoolForm* CoolForm1;
    QLabel* DirLabel;
    ExplorerTree* VET;
    DirectoryView* CbmView;
    FilenameEdit* ViceEdit;
    QComboBox* KeyBox;
    QLineEdit* Interval;
    QLineEdit* PlayTime;
    skin::TCoolButton* AddBtn;
    skin::TCoolButton* RemBtn;
    skin::TCoolButton* EditBtn;
    skin::TCoolButton* LoadListBtn;
    skin::TCoolButton* RunBtn;
    skin::TCoolButton* SaveListBtn;
    PlaylistView* PlayList;
    QPushButton* Slider;
    QWidget* Shape1;
    QWidget* Shape2;
    QWidget* Shape3;
    QWidget* Shape4;
    QTimer* DemoTimer;
    QTimer* ClickTimer;
    QTimer* WaitTimer;
    QTimer* SlideTimer;
    QFileDialog* SelOpenDialog;
    QFileDialog* SelSaveDialog;
    TEditForm* EditForm;

    int CurrentEntry = 0;
    QString StartupPlaylist;

    // Playlist file steps without a dialog: Load clears the list first, whether or not the
    // file exists; errors go to the error box.
    void loadPlaylist(const QString& file);
    void savePlaylist(const QString& file);
    // The folder Add points new entries into.
    static QString demosFolder();

public slots:
    void VETClick();
    void VETEnter();
    void CbmViewEnter();
    void CbmViewClick();
    void CbmViewSelectItem();
    void PlayListEnter();
    void PlayListClick();
    void PlayListSelectItem();
    void Shape3MouseDown();
    void AddBtnClick();
    void RemBtnClick();
    void EditBtnClick();
    void PlayListDragDrop(QPoint point);
    void SaveListBtnClick();
    void LoadListBtnClick();
    // Playing the list: the runner's handlers.
    void RunBtnClick();
    void DemoTimerTimer();
    void ClickTimerTimer();
    void WaitTimerTimer();
    void SlideTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void FormClose();
    void storeFormValues();
    void buildControls();
    void hookUpLibrarySearch();
    void switchButtons(playlist::ButtonEvent event);

    // Runs one of the runner's handlers and shows its entry number in CurrentEntry.
    template <typename Handler>
    void runnerStep(Handler handler);

    // The runner with the process runner `Process` and the keystroke sender `KeySender`.
    std::unique_ptr<RunnerHost> Runner;
    bool shown_ = false;
    bool stored_ = false;
};

}  // namespace quillmar::ui
