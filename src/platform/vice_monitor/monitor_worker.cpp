#include "platform/vice_monitor/monitor_worker.h"

namespace quillmar::vice_monitor {

MonitorWorker::MonitorWorker(std::unique_ptr<MonitorSession> session)
    : session_(std::move(session)), thread_([this] { run(); }) {}

MonitorWorker::~MonitorWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void MonitorWorker::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void MonitorWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(*session_);
    }
}

}  // namespace quillmar::vice_monitor
