// A MonitorSession on a thread of its own, for a caller that must not wait (a GUI thread):
// jobs run one after another in the order posted, each with the session to itself. A job
// reports back on its own, e.g. through a queued Qt call; it runs on the worker thread.
//
// Destruction runs the jobs already posted (each is bounded by the request timeout) and
// then ends the thread; posting a quit() job last ends the emulator cleanly.
#pragma once

#include <functional>
#include <memory>

#include "platform/process/job_thread.h"
#include "platform/vice_monitor/monitor_session.h"

namespace quillmar::vice_monitor {

class MonitorWorker {
public:
    using Job = std::function<void(MonitorSession&)>;

    explicit MonitorWorker(std::unique_ptr<MonitorSession> session);
    ~MonitorWorker();
    MonitorWorker(const MonitorWorker&) = delete;
    MonitorWorker& operator=(const MonitorWorker&) = delete;

    void post(Job job);

private:
    std::unique_ptr<MonitorSession> session_;
    process::JobThread thread_;  // last: its jobs use the session
};

}  // namespace quillmar::vice_monitor
