// Answers from worker threads to the GUI thread: a job posted runs in the event loop on the
// receiver's thread, and none runs once the mailbox is closed (its owner going away), even
// one a worker posts after that.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

namespace quillmar::ui {

class GuiMailbox {
public:
    // `receiver` must outlive the mailbox's owner's use of it; close() before it goes.
    explicit GuiMailbox(QObject* receiver) : box_(std::make_shared<Box>()) { box_->receiver = receiver; }
    ~GuiMailbox() { close(); }
    GuiMailbox(const GuiMailbox&) = delete;
    GuiMailbox& operator=(const GuiMailbox&) = delete;

    // Any thread: the poster, to copy into a worker's job.
    std::function<void(std::function<void()>)> poster() const {
        return [box = box_](std::function<void()> job) {
            const std::lock_guard<std::mutex> held(box->lock);
            if (!box->receiver) return;
            QMetaObject::invokeMethod(box->receiver, [box, job = std::move(job)] {
                // Closed between the post and now: the owner has gone.
                if (box->open()) job();
            }, Qt::QueuedConnection);
        };
    }
    void post(std::function<void()> job) const { poster()(std::move(job)); }
    void close() {
        const std::lock_guard<std::mutex> held(box_->lock);
        box_->receiver = nullptr;
    }

private:
    struct Box {
        std::mutex lock;
        QObject* receiver = nullptr;
        bool open() {
            const std::lock_guard<std::mutex> held(lock);
            return receiver != nullptr;
        }
    };
    std::shared_ptr<Box> box_;
};

}  // namespace quillmar::ui
