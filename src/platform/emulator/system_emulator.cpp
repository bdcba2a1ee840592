/*
 * Plays playlist entries in VICE and hides from the runner which of two ways is in use. State is
 * both the emulator process and the key presser the runner talks to: start() picks the way, and
 * later calls follow the `way` it stored. In a session, methods on the host's thread post jobs to
 * the session's MonitorWorker; jobs with a result post it back to a handler, which uses the
 * session id to tell a live session from an ended one. Key presses also carry a generation number.
 * setProgram() comes before start(), which works from the stored command.
 */
#include "platform/emulator/system_emulator.h"

#include <sys/stat.h>

#include <atomic>
#include <future>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/common/file_io.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/entry_picture.h"
#include "core/playlist/playlist_editing.h"
#include "core/png/png_encoder.h"
#include "core/vice_monitor/monitor_options.h"
#include "platform/emulator/emulator_session.h"
#include "platform/process/job_thread.h"
#include "platform/process/process_runner.h"
#include "platform/vice_monitor/loopback_socket.h"
#include "platform/vice_monitor/monitor_session.h"
#include "platform/vice_monitor/monitor_worker.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_process_windows.h"

namespace quillmar::emulator {

namespace fs = std::filesystem;
namespace vm = vice_monitor;
using playlist::EmulatorNote;
using playlist::KeyPressResult;

namespace {

using Clock = std::chrono::steady_clock;
using Note = EmulatorNote::Kind;

constexpr std::string_view kFliplistResource = "FliplistName";
// Pause between connection attempts while VICE starts. With the default monitorWait of 5000 ms
// there is room for roughly a hundred of them.
constexpr std::chrono::milliseconds kConnectRetry{50};
// How long a VICE asked to quit may take to end before it is ended as any process is.
constexpr std::chrono::milliseconds kQuitGrace{500};
// VICE's own key for the next image of its fliplist, in its window.
constexpr std::string_view kFliplistNextKeys = "{&n}";

int portNumber(vm::ControlPort port) { return port == vm::ControlPort::One ? 1 : 2; }

std::string seconds(std::chrono::milliseconds time) {
    // Cuts to tenths of a second without rounding: 5000 ms gives "5 s", 2550 ms gives "2.5 s" and
    // 1050 ms gives "1.0 s".
    const long long ms = time.count();
    return std::to_string(ms / 1000) + (ms % 1000 ? "." + std::to_string(ms % 1000 / 100) : "") + " s";
}

// The key name inside "[NAME]", for the keyboard feed.
std::optional<std::uint8_t> feedCodeOfKeys(std::string_view keys) {
    // At least one character has to stand between the brackets: "[]" is refused here, while "[X]"
    // looks up "X".
    if (keys.size() < 3 || keys.front() != '[' || keys.back() != ']') return std::nullopt;
    return vm::feedCodeForKey(keys.substr(1, keys.size() - 2));
}

// The command as people read it, the monitor's port left out: it is nobody else's business.
std::string sessionCommandText(std::vector<std::string> arguments) {
    // The vector is a copy taken by value, so the launch keeps its real port and only the text for
    // the note changes.
    for (std::string& a : arguments) {
        if (a.starts_with("ip4://127.0.0.1:")) a = "ip4://127.0.0.1:PORT";
    }
    return playlist::argumentsText(arguments);
}

// Writes the picture of an entry's screen where it is kept, and where the caller asked for
// a copy; the note says where (the copy when there is one) or why not.
EmulatorNote keepPicture(const pictures::Picture& picture, const playlist::EmulatorCommand& command,
                         const fs::path& pictureFolder, const fs::path& screensFolder) {
    EmulatorNote note;
    // Starts as a failure, so an early return only adds its text. The kind turns to ScreenSaved
    // once the kept file is written.
    note.kind = Note::ScreenFailed;
    note.entry = command.entry;
    const std::optional<std::string> name = playlist::entryPictureNameOfFile(command.imagePath, command.programName);
    if (!name) {
        note.text = command.imagePath + ": cannot be read to name its picture";
        return note;
    }
    std::vector<std::uint8_t> png;
    try {
        png = png::encodePng(picture);
    } catch (const png::PngError& e) {
        note.text = e.what();
        return note;
    }
    std::error_code ec;
    // create_directories() returns true only when it made the folder, so one that already exists
    // keeps its permissions and a new one is opened to its owner alone. An error in `ec` is not
    // reported here; the write below then fails and supplies the text.
    if (fs::create_directories(pictureFolder, ec)) ::chmod(pictureFolder.c_str(), 0700);
    const fs::path kept = pictureFolder / *name;
    if (const Result<quillmar::Done> written = writeFileAtomically(kept, png, {.sync = false}); !written) {
        note.text = failureText(written.failure());
        return note;
    }
    note.kind = Note::ScreenSaved;
    note.text = *name;
    note.path = kept.string();
    if (screensFolder.empty()) return note;
    const fs::path copy = screensFolder / playlist::numberedPictureName(command.entry, command.programName);
    // A name the user's folder holds as a FIFO or device takes the bytes as a stream.
    OutputFile out(copy);
    // A failed copy turns the whole note back into a failure and clears the path, though the
    // picture already stored in pictureFolder stays there.
    if (!out.write(png) || !out.commit()) {
        note.kind = Note::ScreenFailed;
        note.text = copy.string() + ": " + out.errorText();
        note.path.clear();
        return note;
    }
    note.path = copy.string();
    return note;
}

}  // namespace

// One VICE started for a list, with its monitor.
struct Session {
    // Taken from State::sessionCount, so the first session is 1 and no later one in the same State
    // repeats it. Late answers are compared with it in State::current().
    std::uint64_t id = 0;
    std::string appName;
    bool connected = false;  // its monitor has answered
    // Shared with the connect job, which runs on the worker's thread and may still be looping when
    // this Session is gone; atomic because the host's thread sets it.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<process::ProcessRunner> process;
    std::shared_ptr<vm::MonitorWorker> worker;
};

// Owned through a shared_ptr, while callbacks hold only weak_from_this(): a job that arrives after
// the SystemEmulator has gone cannot lock it and does nothing. The fields belong to the host's
// thread, so worker jobs capture copies of what they need.
struct SystemEmulator::State : playlist::EmulatorProcess,
                               playlist::KeyPresser,
                               std::enable_shared_from_this<SystemEmulator::State> {
    // The initializers read the members `host` and `options`, as the parameters have been moved
    // from by then. This relies on both being declared before x11.
    State(Host h, Options o)
        : host(std::move(h)),
          options(std::move(o)),
          x11(host.post, options.keyBackend ? options.keyBackend() : x11::makeKeySenderBackend()) {
        if (!options.windows) options.windows = x11::makeProcessWindows();
        // Filling the empty hook here lets startSession() call pickPort without testing it.
        if (!options.pickPort) options.pickPort = [] { return vm::pickFreeLoopbackPort(); };
    }

    // This only queues the end of the session; the wait comes when the reaper member is destroyed.
    // Weak pointers no longer lock at this point, so answers still on their way are dropped.
    ~State() override { endSessionNow(true); }

    // The way the entry playing was started.
    enum class Way { None, Session, PerEntry };

    // --- EmulatorProcess

    void setProgram(const std::string& app, const playlist::EmulatorCommand& c) override {
        // Both ways get the program, because start() has yet to choose between them and a fallback
        // may need the other one for the same entry.
        appName = app;
        command = c;
        perEntryProcess.setProgram(app, c);
    }

    bool start(std::string& whyNot) override {
        // A list plays to its end the way it began.
        const bool inSession = session ? session->appName == appName : !perEntry && fellBackFor != appName;
        // A running session for this path wins even if perEntry was switched on meanwhile. Without
        // a session, a new one needs perEntry off and a path other than the one that fell back:
        // after a fallback of path A, A gets a process per entry while path B may still open a
        // session.
        if (!inSession) {
            if (session) endSessionNow(true);
            way = Way::PerEntry;
            return perEntryProcess.start(whyNot);
        }
        if (!session && !startSession(whyNot)) {
            way = Way::None;
            return false;
        }
        way = Way::Session;
        // A new session is not connected yet. The autostart job queues behind the connect job on
        // the same worker, so start() can return at once and the order still holds.
        autostartEntry();
        return true;
    }

    void stop() override {
        // The way is cleared first, so a second stop() does nothing. In a session this ends the
        // entry only: VICE stays up for the next one.
        const Way was = std::exchange(way, Way::None);
        if (was == Way::PerEntry) perEntryProcess.stop();
        if (was == Way::Session && session) endEntry();
    }

    std::optional<std::int64_t> processId() const override {
        // Follows the way, not the session: after stop() the answer is empty although the
        // session's VICE goes on running.
        if (way == Way::PerEntry) return perEntryProcess.processId();
        if (way == Way::Session && session) return session->process->processId();
        return std::nullopt;
    }

    void setEvents(playlist::EmulatorEvents* e) override { events = e; }

    void endSession() override {
        way = Way::None;
        endSessionNow(true);
    }

    void insertDisk(std::size_t index) override {
        EmulatorNote note;
        // The note begins as a failure and the path that succeeds changes its kind. `index` counts
        // from 0 and note.disk from 1, so index 1 of three disks is reported as disk 2 of 3.
        note.kind = Note::DiskNotInserted;
        note.entry = command.entry;
        note.disk = static_cast<int>(index) + 1;
        note.disks = static_cast<int>(command.disks.size());
        if (index >= command.disks.size()) {
            note.text = "no such disk";
            return report(note);
        }
        note.path = command.disks[index];
        if (way == Way::Session && session) {
            const std::uint64_t id = session->id;
            // The pattern of the session's requests: the outer job runs on the worker's thread,
            // where State must not be touched, so it carries copies and a weak pointer. Only the
            // inner job, back on the host's thread, locks State and hands the result to a handler.
            session->worker->post([self = weak_from_this(), post = host.post, id, note](vm::MonitorSession& s) {
                const Result<quillmar::Done> r = s.attachDisk(note.path);
                post([self, id, note, r] {
                    if (const auto state = self.lock()) state->diskAttached(id, note, r);
                });
            });
            return;
        }
        if (way == Way::PerEntry) {
            const playlist::KeyTarget target{playlist::PlaylistRunner::kTitleText, perEntryProcess.processId(),
                                             std::string(playlist::fileNamePart(appName)), {}};
            x11.pressKeys(target, kFliplistNextKeys, [self = weak_from_this(), note](KeyPressResult result) mutable {
                const auto state = self.lock();
                if (!state) return;
                if (result.pressed) {
                    note.kind = Note::DiskInserted;
                    note.text = "VICE's fliplist key";
                } else {
                    note.text = result.note;
                }
                state->report(note);
            });
            return;
        }
        note.text = "no emulator runs";
        report(note);
    }

    // --- KeyPresser

    void pressKeys(const playlist::KeyTarget& target, std::string_view keys, Done done) override {
        // Outside a session X11 gets every key. In a session a fire field goes through the
        // monitor, and other keys try the window first, with windowAnswered() deciding whether to
        // use the keyboard feed.
        if (way != Way::Session || !session) {
            x11.pressKeys(target, keys, std::move(done));
            return;
        }
        // Each press in a session takes a new number and cancel() raises it too, so older answers
        // are recognized. If a press holds 5 and cancel() moves the count to 6, the answer for 5
        // is dropped and its `done` is not called.
        const std::uint64_t generation = ++pressGeneration;
        const std::uint64_t id = session->id;
        if (const std::optional<vm::ControlPort> port = vm::firePortForKeyField(target.keyField)) {
            // Noted before the monitor has pressed anything, so that a cancel() in between still
            // posts a release, which then queues behind the press.
            heldPort = port;
            session->worker->post([self = weak_from_this(), post = host.post, id, generation, port = *port,
                                   done = std::move(done)](vm::MonitorSession& s) {
                const Result<quillmar::Done> r = s.pressFire(port);
                post([self, id, generation, port, r, done] {
                    if (const auto state = self.lock()) state->firePressed(id, generation, port, r, done);
                });
            });
            return;
        }
        // The keys are copied into a string because the view may no longer be valid when the
        // window's answer comes.
        x11.pressKeys(target, keys, [self = weak_from_this(), id, generation, keys = std::string(keys),
                                     done = std::move(done)](KeyPressResult result) {
            if (const auto state = self.lock()) state->windowAnswered(id, generation, keys, std::move(result), done);
        });
    }

    void cancel() override {
        // Raised first, so that answers already on their way count as stale.
        ++pressGeneration;
        x11.cancel();
        // A fire button pressed is let go, or the C64 would see it held for ever.
        if (heldPort && session) {
            session->worker->post([port = *heldPort](vm::MonitorSession& s) { (void)s.releaseFire(port); });
        }
        heldPort.reset();
    }

    // --- the session

    bool startSession(std::string& whyNot) {
        // Returns true once the process has started; whether the monitor answers is learned later
        // in monitorAnswered() or sessionExited(). On failure `session` stays empty, as the new
        // one is kept in a local until its process and worker both exist.
        const std::optional<int> port = options.pickPort();
        if (!port) {
            whyNot = "no free loopback port for VICE's monitor";
            return false;
        }
        std::vector<std::string> arguments{appName};
        arguments.insert(arguments.end(), command.options.begin(), command.options.end());
        for (std::string& o : vm::binaryMonitorOptions(*port)) arguments.push_back(std::move(o));
        process::Launch launch = emulatorLaunch(arguments, command.directory);
        Session started;
        // The id has to be set before the launch, because the exit callback below carries it.
        started.id = ++sessionCount;
        started.appName = appName;
        launch.onExit = [self = weak_from_this(), post = host.post, id = started.id](process::ExitStatus status) {
            post([self, id, status] {
                if (const auto state = self.lock()) state->sessionExited(id, status);
            });
        };
        started.process = std::make_shared<process::ProcessRunner>(options.windows);
        if (!started.process->start(launch, whyNot)) return false;
        started.worker = std::make_shared<vm::MonitorWorker>(std::make_unique<vm::MonitorSession>(
            *port, vm::MonitorSession::Settings{options.requestTimeout}));
        session = std::move(started);

        EmulatorNote note;
        note.kind = Note::SessionStarted;
        note.entry = command.entry;
        note.text = sessionCommandText(launch.arguments);
        // Sent before the monitor has answered, so a SessionStarted note may still be followed by
        // a fallback.
        report(note);

        const std::uint64_t id = session->id;
        session->worker->post([self = weak_from_this(), post = host.post, id, cancelled = session->cancelled,
                               wait = options.monitorWait](vm::MonitorSession& s) {
            const auto deadline = Clock::now() + wait;
            // Begins as a failure so that a job cancelled before its first attempt does not report
            // a connection.
            Result<quillmar::Done> r = failure(FailureKind::noMonitor, "no answer");
            while (!*cancelled) {
                r = s.tryConnect();
                // A connection closed at once may be an emulator still starting.
                if (r || (r.failure().kind != FailureKind::noMonitor && r.failure().kind != FailureKind::peerDead))
                    break;
                // Tested after an attempt, so even a wait of zero gives VICE one try unless the
                // session was cancelled.
                if (Clock::now() >= deadline) break;
                std::this_thread::sleep_for(kConnectRetry);
            }
            post([self, id, r] {
                if (const auto state = self.lock()) state->monitorAnswered(id, r);
            });
        });
        return true;
    }

    void autostartEntry() {
        const std::uint64_t id = session->id;
        // The command is copied, since setProgram() may put the next entry in its place before the
        // worker gets to this job.
        session->worker->post([self = weak_from_this(), post = host.post, id, c = command,
                               after = options.afterAutostart](vm::MonitorSession& s) {
            if (c.disks.size() > 1) {
                // The disks as VICE's own list; without it the entry still plays.
                std::string why;
                if (const auto fliplist = writeFliplist(c.disks, why))
                    (void)s.setResource(kFliplistResource, fliplist->string());
            }
            const Result<quillmar::Done> r = s.autostart(c.argument);
            // Runs on the worker's thread before the answer is posted: a hook that waits holds
            // back the Autostarted note and the jobs behind it, but not the host.
            if (r && after) after(s, c.entry);
            post([self, id, entry = c.entry, argument = c.argument, r] {
                if (const auto state = self.lock()) state->autostarted(id, entry, argument, r);
            });
        });
    }

    void endEntry() {
        const std::uint64_t id = session->id;
        session->worker->post([self = weak_from_this(), post = host.post, id, c = command,
                               pictures = options.pictureFolder, screens = options.screensFolder,
                               before = options.beforeEntryEnds](vm::MonitorSession& s) {
            if (before) before(s, c.entry);
            std::optional<EmulatorNote> picture;
            // Carries a failed screen request past the reset: no reset is sent and entryEnded()
            // gets the screen's failure as the reset's result, so a dead monitor still ends the
            // session. A picture that was taken but could not be stored leaves this untouched, and
            // the reset goes ahead.
            Result<quillmar::Done> alive = quillmar::Done{};
            if (!pictures.empty()) {
                // Has to come before the reset, which brings back the start screen and would lose
                // the entry's picture.
                const Result<pictures::Picture> screen = s.screen();
                if (screen) {
                    picture = keepPicture(screen.value(), c, pictures, screens);
                } else {
                    picture = EmulatorNote{Note::ScreenFailed, c.entry, screen.failure().detail, {}, 0, 0};
                    alive = screen.failure();
                }
            }
            const Result<quillmar::Done> reset = alive ? s.reset() : alive;
            post([self, id, entry = c.entry, picture, reset] {
                if (const auto state = self.lock()) state->entryEnded(id, entry, picture, reset);
            });
        });
    }

    // Ends the session; `quit` asks VICE first. The worker's last jobs, the quit and the
    // process's end run on the reaper, so nothing here waits.
    void endSessionNow(bool quit) {
        // Callers need not check for a session. The flag set next stops a connect loop at its next
        // round; without it the worker would keep the reaper waiting until monitorWait had run
        // out.
        if (!session) return;
        *session->cancelled = true;
        heldPort.reset();
        // `connected` is read here on the host's thread, as the session is gone when the job runs.
        // A monitor that never answered cannot take a quit request, so `quit` becomes false and
        // the process is stopped without the grace time.
        reaper.post([worker = std::move(session->worker), process = std::move(session->process),
                     quit = quit && session->connected]() mutable {
            if (quit) worker->post([](vm::MonitorSession& s) { (void)s.quit(); });
            worker.reset();  // runs what was posted, the quit last
            const auto deadline = Clock::now() + kQuitGrace;
            // Looks every 10 ms, so a VICE that quits quickly does not use up the 500 ms. stop()
            // follows in either case.
            while (quit && !process->exitStatus() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            process->stop();
            process.reset();  // waits until its group is gone
        });
        // From here current() is false for the old id, so handlers treat what its last jobs answer
        // as coming from an ended session.
        session.reset();
    }

    bool current(std::uint64_t id) const { return session && session->id == id; }

    void monitorAnswered(std::uint64_t id, const Result<quillmar::Done>& r) {
        if (!current(id)) return;
        if (r) {
            // From now on a dead peer or an exit counts as gone() instead of a fallback, and
            // endSessionNow(true) may ask VICE to quit.
            session->connected = true;
            return;
        }
        fallBack("VICE did not answer its monitor within " + seconds(options.monitorWait) + " (" +
                 r.failure().detail + ")");
    }

    void sessionExited(std::uint64_t id, process::ExitStatus status) {
        // endSessionNow() clears the session before the process is stopped, so an exit it caused
        // itself ends here unreported.
        if (!current(id)) return;
        const std::string code = "exit status " + std::to_string(status.code);
        if (!session->connected) fallBack("VICE ended before its monitor answered (" + code + ")");
        else gone("VICE has ended (" + code + ")");
    }

    void fallBack(const std::string& why) {
        // The path is marked and the session ended before the event goes out, because start()
        // reads both when the runner starts the entry again.
        fellBackFor = appName;
        endSessionNow(false);
        way = Way::None;
        // The runner starts the entry playing again, the other way now.
        if (events) events->emulatorFellBack(why);
    }

    void gone(const std::string& why) {
        // No quit is asked for, as VICE has ended or its monitor no longer answers. fellBackFor is
        // left alone, so the next start() may open a new session for the same path.
        endSessionNow(false);
        if (way == Way::Session) way = Way::None;
        if (events) events->emulatorGone(why);
    }

    // A request that found the monitor dead ends the session; other failures are the call's.
    bool goneBy(std::uint64_t id, const Failure& failure) {
        // True means the session was ended and reported here, so the caller adds nothing. Before
        // the monitor has connected the answer is false, because monitorAnswered() deals with that
        // case.
        if (failure.kind != FailureKind::peerDead || !current(id) || !session->connected) return false;
        gone("VICE's monitor stopped answering (" + failure.detail + ")");
        return true;
    }

    void autostarted(std::uint64_t id, int entry, const std::string& argument, const Result<quillmar::Done>& r) {
        if (!current(id)) return;
        if (!r && goneBy(id, r.failure())) return;
        // A monitor that never answered falls back; its failed autostart says nothing more.
        if (!r && !session->connected) return;
        EmulatorNote note;
        note.kind = r ? Note::Autostarted : Note::AutostartFailed;
        // The number comes from the job, as `command` may already describe a later entry.
        note.entry = entry;
        note.text = r ? argument : r.failure().detail;
        report(note);
    }

    void entryEnded(std::uint64_t id, int entry, const std::optional<EmulatorNote>& picture,
                    const Result<quillmar::Done>& reset) {
        // Reported before the id is checked: a picture taken while the session was being ended, as
        // when endSession() follows stop(), is still announced.
        if (picture) report(*picture);
        if (!current(id)) return;
        if (!reset) {
            goneBy(id, reset.failure());
            return;
        }
        EmulatorNote note;
        note.kind = Note::Reset;
        note.entry = entry;
        report(note);
    }

    void diskAttached(std::uint64_t id, EmulatorNote note, const Result<quillmar::Done>& r) {
        if (!r && goneBy(id, r.failure())) return;
        // The note arrives from insertDisk() as DiskNotInserted with number and path filled in, so
        // success only changes the kind.
        if (r) note.kind = Note::DiskInserted;
        else note.text = r.failure().detail;
        report(note);
    }

    void firePressed(std::uint64_t id, std::uint64_t generation, vm::ControlPort port, const Result<quillmar::Done>& r,
                     const Done& done) {
        // A full press makes several hops: press on the worker, hold on the host's timer, release
        // on the worker, then `done`. cancel() can come between any two, so the generation is
        // compared again after each return to the host's thread.
        if (generation != pressGeneration || !current(id)) return;
        if (!r) {
            // The press failed, so no release is owed for this port.
            heldPort.reset();
            if (goneBy(id, r.failure())) return;
            done({false, "the monitor did not press fire: " + r.failure().detail});
            return;
        }
        // The hold runs on the host's timer and not as a sleep in the job, which leaves the worker
        // free for other requests meanwhile.
        host.after(vm::kFireHold, [self = weak_from_this(), id, generation, port, done] {
            const auto state = self.lock();
            if (!state || generation != state->pressGeneration || !state->current(id)) return;
            state->session->worker->post([self, post = state->host.post, id, generation, port, done](vm::MonitorSession& s) {
                const Result<quillmar::Done> released = s.releaseFire(port);
                post([self, id, generation, port, released, done] {
                    const auto again = self.lock();
                    if (!again || generation != again->pressGeneration) return;
                    again->heldPort.reset();
                    if (!released && again->goneBy(id, released.failure())) return;
                    KeyPressResult result;
                    result.pressedAs = port == vm::ControlPort::One ? "[Fire Joy 1]" : "[Fire Joy 2]";
                    result.note = "joystick port " + std::to_string(portNumber(port));
                    if (!released) {
                        result.pressed = false;
                        result.note = "the monitor did not let go of fire: " + released.failure().detail;
                    }
                    done(result);
                });
            });
        });
    }

    void windowAnswered(std::uint64_t id, std::uint64_t generation, const std::string& keys, KeyPressResult result,
                        const Done& done) {
        if (generation != pressGeneration) return;
        // A key the window took needs no second try, and without the session there is no monitor
        // to feed it, so X11's answer stands.
        if (result.pressed || !current(id)) {
            done(result);
            return;
        }
        const std::optional<std::uint8_t> code = feedCodeOfKeys(keys);
        if (!code) {
            result.note += "; the monitor cannot press it";
            done(result);
            return;
        }
        session->worker->post([self = weak_from_this(), post = host.post, id, generation, code = *code,
                               why = result.note, done](vm::MonitorSession& s) {
            const Result<quillmar::Done> fed = s.feedKeys(std::span(&code, 1));
            post([self, id, generation, fed, why, done] {
                const auto state = self.lock();
                if (!state || generation != state->pressGeneration) return;
                if (!fed && state->goneBy(id, fed.failure())) return;
                KeyPressResult answer;
                answer.pressed = fed.ok();
                answer.fed = fed.ok();
                // Even a successful feed keeps the reason the window could not be used; `fed`
                // tells it apart from a real key press.
                answer.note = fed ? why : why + "; the keyboard feed failed: " + fed.failure().detail;
                done(answer);
            });
        });
    }

    void report(const EmulatorNote& note) {
        // Notes are dropped while no receiver has been set.
        if (events) events->emulatorNote(note);
    }

    Host host;
    Options options;
    bool perEntry = false;
    std::string fellBackFor;  // the emulator that did not answer its monitor
    std::string appName;
    playlist::EmulatorCommand command;
    playlist::EmulatorEvents* events = nullptr;
    Way way = Way::None;
    // Empty while no VICE is kept for a list; it can be filled while `way` is None, as in the
    // pause between entries.
    std::optional<Session> session;
    std::uint64_t sessionCount = 0;
    std::uint64_t pressGeneration = 0;
    // The port whose release is still owed; cancel() uses it to let go of the button.
    std::optional<vm::ControlPort> heldPort;
    EmulatorProcessRunner perEntryProcess;
    EmulatorKeyPresser x11;
    process::JobThread reaper;  // last: it ends sessions, and waits for them when it goes
};

SystemEmulator::SystemEmulator(Host host, Options options)
    : state_(std::make_shared<State>(std::move(host), std::move(options))) {}

SystemEmulator::~SystemEmulator() = default;

void SystemEmulator::setPerEntry(bool perEntry) { state_->perEntry = perEntry; }
bool SystemEmulator::perEntry() const { return state_->perEntry; }
// process() and keys() return the same State object, so both references are good only while this
// emulator keeps it alive.
playlist::EmulatorProcess& SystemEmulator::process() { return *state_; }
playlist::KeyPresser& SystemEmulator::keys() { return *state_; }

void SystemEmulator::settle() {
    std::promise<void> done;
    // A marker job: the reaper reaches it after the session ends posted earlier. Capturing `done`
    // by reference works because this function does not return before the job has set it. A
    // session that nobody has asked to end keeps running.
    state_->reaper.post([&done] { done.set_value(); });
    done.get_future().wait();
}

SystemEmulator::Options systemEmulatorOptions() {
    SystemEmulator::Options options;
    // The other options keep their defaults; State's constructor fills in the window system, the
    // key backend and the port picker.
    options.pictureFolder = playlist::entryPictureFolder();
    return options;
}

}  // namespace quillmar::emulator
