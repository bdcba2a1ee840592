/*
 * Wraps each posted job in a closure that owns it and passes it the worker's single session.
 */
#include "platform/vice_monitor/monitor_worker.h"

namespace quillmar::vice_monitor {

MonitorWorker::MonitorWorker(std::unique_ptr<MonitorSession> session) : session_(std::move(session)) {}

MonitorWorker::~MonitorWorker() = default;

void MonitorWorker::post(Job job) {
    thread_.post([this, job = std::move(job)] { job(*session_); });
}

}  // namespace quillmar::vice_monitor
