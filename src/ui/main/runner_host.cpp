#include "ui/main/runner_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

#include "core/common/data_folder.h"
#include "ui/main/error_box.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"
#include "ui/main/playlist_view.h"
#include "ui/skin/image_button.h"
#include "ui/skin/directory_font.h"
// Last: the X11 headers define macros (None, Bool ...) that Qt's headers use as names.
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_process_windows.h"

namespace quillmar::ui {

QtRunnerTimer::QtRunnerTimer(QTimer& timer) : timer_(timer), interval_(static_cast<std::uint32_t>(timer.interval())) {
    timer_.stop();
}

void QtRunnerTimer::setInterval(std::uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    restart();
}

void QtRunnerTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    restart();
}

void QtRunnerTimer::restart() {
    // Intervals are capped below 2^31 ms by the runner, so they fit QTimer's int.
    timer_.setInterval(static_cast<int>(std::min<std::uint32_t>(interval_, playlist::kMaxTimerInterval)));
    if (enabled_ && interval_ > 0) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

EmulatorProcessAdapter::EmulatorProcessAdapter() : Process(x11::makeProcessWindows()) {
    Process.setShowWindow(process::TShowWindow::swShowMaximized);
    Process.setWaitOptions({process::TProcessOption::poNoteExit, process::TProcessOption::poForceExit});
}

void EmulatorProcessAdapter::setProgram(const std::string& appName, const playlist::EmulatorCommand& command) {
    Process.setAppName(appName);
    Process.setCommandLine(command.commandLine);
    Process.setDirectory(command.directory);
}

std::optional<std::int64_t> EmulatorProcessAdapter::processId() const {
    return Process.Active() ? Process.ProcessId() : std::nullopt;
}

KeySenderAdapter::KeySenderAdapter() : KeySender(x11::makeKeySenderBackend()) {
    KeySender.ProcessMessages = [] { QCoreApplication::processEvents(); };
}

void KeySenderAdapter::pressKeys(std::string_view titleText, std::string_view keys, std::optional<std::int64_t> pid) {
    KeySender.TitleText = std::string(titleText);
    KeySender.Keys = std::string(keys);
    KeySender.TargetPid = pid;
    KeySender.execute();
}

RunnerHost::RunnerHost(MainWindow& form)
    : form_(form),
      demo_(*form.playTimer_),
      slide_(*form.slideTimer_),
      click_(*form.keyTimer_),
      wait_(*form.pauseTimer_),
      // Relative image paths are taken from the folder that holds "Demos".
      runner_(form.playlist_->playlist()->entries(), {demo_, slide_, click_, wait_}, process_, keys_, *this,
              dataFolder().string()) {}

void RunnerHost::setButtonsEnabled(unsigned buttons, bool enabled) {
    const std::pair<unsigned, QWidget*> all[] = {
        {playlist::kAddBtn, form_.addButton_},           {playlist::kRemBtn, form_.removeButton_},
        {playlist::kEditBtn, form_.editButton_},         {playlist::kLoadListBtn, form_.loadButton_},
        {playlist::kRunBtn, form_.runButton_},           {playlist::kSaveListBtn, form_.saveButton_},
    };
    for (const auto& [bit, button] : all) {
        if (buttons & bit) button->setEnabled(enabled);
    }
}

void RunnerHost::sliderChanged(const playlist::Slider& slider) {
    form_.banner_->move(slider.left, form_.banner_->y());
    form_.banner_->setText(skin::c64NameToQString(QByteArray::fromStdString(slider.caption)));
    form_.banner_->setVisible(slider.visible);
}

void RunnerHost::notAnInteger(std::string_view text) {
    showErrorBox(&form_, notAnIntegerMessage(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()))));
}

void RunnerHost::entryStarted(int number, const std::string& appName, const playlist::EmulatorCommand&) {
    form_.entryStarted(number, QFile::decodeName(QByteArray::fromStdString(appName)));
}

void RunnerHost::entryEnded(int) { form_.entryEnded(); }

void RunnerHost::listDone() { form_.listDone(); }

}  // namespace quillmar::ui
