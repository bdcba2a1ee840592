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
    QLineEdit* ViceOptions;  // extra emulator arguments, split like shell words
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
    QFileDialog* SelOpenDialog;
    QFileDialog* SelSaveDialog;
    TEditForm* EditForm;

    int CurrentEntry = 0;
    QString StartupPlaylist;

    // Playlist file steps without a dialog; errors go to the error box. Load replaces the
    // list only when the file was read.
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
    void RunBtnClick();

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

public:
    // The playlist runner with its timers, the emulator and the key sender.
    RunnerHost& runnerHost() { return *Runner; }

private:
    std::unique_ptr<RunnerHost> Runner;
    bool shown_ = false;
    bool stored_ = false;
};

}  // namespace quillmar::ui
