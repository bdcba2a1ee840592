// A thread of its own for work a caller must not wait on: jobs run one after another in the
// order posted. A job reports back on its own (through a function that runs it on the
// caller's thread, a queued Qt call).
//
// Destruction runs the jobs already posted and then ends the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillmar::process {

class JobThread {
public:
    using Job = std::function<void()>;

    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(Job job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace quillmar::process
