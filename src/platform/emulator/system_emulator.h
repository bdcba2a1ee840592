// The emulator a playlist plays in, both ways: one VICE for the whole list, driven through
// its binary monitor (the default), or a new VICE for each entry (EmulatorProcessRunner and
// EmulatorKeyPresser, as before). Shared by the desktop program and quillmar-tool play.
//
// One for the list: the first entry starts VICE with the user's options and the monitor on
// a free loopback port, and no autostart argument. Each entry is autostarted into it; at the
// entry's end its screen is taken (kept as a PNG in the entry picture cache, and as
// NNN-NAME.png in a folder the caller names) and the machine reset, so the pause shows the
// start screen; endSession() asks VICE to quit and then ends its process group as the
// process runner ends any. A VICE that does not answer its monitor within monitorWait (or
// ends before it does) is ended, and from then on the way of a new emulator per entry is
// taken for that emulator path, the entry playing included: reported as emulatorFellBack.
// A VICE that ends by itself, or a monitor request unanswered in the request timeout, is
// reported as emulatorGone; the next start starts a new one.
//
// Keys in a session: the fire choices press the joystick port through the monitor (held
// kFireHold, the release on the host's timer), never touching the focus. The others go to
// VICE's window as before; when that cannot be had (another window keeps the focus, no X11
// window at all), Return and Space are fed into the keyboard buffer and reported as fed,
// the rest skipped with the reason.
//
// Disks: an entry of several disks gets them as VICE's fliplist, in a session through the
// FliplistName resource, else by -flipname on its command line. insertDisk attaches the
// disk to drive 8 through the monitor in a session; in the other way it presses VICE's own
// "next fliplist image" key (Alt+N) in its window, which needs the focus as any key does.
//
// Threads: every call, and every answer, on the host's thread (the runner's). Monitor work
// runs on a MonitorWorker of its own per VICE; its answers come back through host.post.
// Nothing here waits on the emulator, but destruction: it quits VICE and waits for its end.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/playlist/playlist_runner.h"
#include "core/common/failure.h"
#include "platform/process/process_windows.h"

namespace quillmar::keys {
class KeySenderBackend;
}
namespace quillmar::vice_monitor {
class MonitorSession;
}

namespace quillmar::emulator {

class SystemEmulator {
public:
    // How the emulator gets back to the host's thread.
    struct Host {
        // Runs a job on the host's thread; called from any thread, also after the emulator
        // has gone (the job then does nothing).
        std::function<void(std::function<void()>)> post;
        // Runs a job on the host's thread after a while; called on that thread.
        std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
    };
    struct Options {
        std::chrono::milliseconds monitorWait{5000};
        std::chrono::milliseconds requestTimeout{2000};
        // Where entry pictures are kept; empty: none are taken.
        std::filesystem::path pictureFolder;
        // Where each picture also goes as NNN-NAME.png (play --screens); empty: nowhere.
        std::filesystem::path screensFolder;
        // The monitor's port; by default a free one on 127.0.0.1.
        std::function<std::optional<int>()> pickPort;
        // Runs on the monitor's thread just before an entry's screen is taken (tests read
        // the C64's memory there).
        std::function<void(vice_monitor::MonitorSession&, int entry)> beforeEntryEnds;
        // Runs on the monitor's thread just after an entry's autostart was taken (the
        // benchmark waits there until the program runs).
        std::function<void(vice_monitor::MonitorSession&, int entry)> afterAutostart;
        // The window system; by default X11.
        std::shared_ptr<process::ProcessWindows> windows;
        std::function<std::unique_ptr<keys::KeySenderBackend>()> keyBackend;
    };

    SystemEmulator(Host host, Options options);
    ~SystemEmulator();
    SystemEmulator(const SystemEmulator&) = delete;
    SystemEmulator& operator=(const SystemEmulator&) = delete;

    // The way the next list plays: true, a new emulator per entry. Read when an emulator
    // starts; a session already running plays its list to the end.
    void setPerEntry(bool perEntry);
    bool perEntry() const;

    playlist::EmulatorProcess& process();
    playlist::KeyPresser& keys();

    // Waits until every emulator asked to end has ended; what they answered last has been
    // posted to the host by then. For a host about to leave (play at the list's end).
    void settle();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The default entry picture folder with the X11 window system: what both front ends use.
SystemEmulator::Options systemEmulatorOptions();

}  // namespace quillmar::emulator
