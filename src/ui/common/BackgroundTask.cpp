#include "ui/common/BackgroundTask.h"
#include "db/Database.h"
#include "shell/WorkingDatabase.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>

namespace veltora::ui {

namespace {

// Every call handed from the worker to the window's thread is counted here,
// released before it is posted and acquired before it runs. Qt's event queue
// keeps that order with locks inside the distribution's Qt library, which
// ThreadSanitizer cannot see; this pair states it in our own code.
std::atomic<unsigned> handOffs{0};

// A call posted to the task's thread.
class HandOff : public QEvent {
public:
    explicit HandOff(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}

    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    void run() const
    {
        handOffs.load(std::memory_order_acquire);
        call_();
    }

private:
    std::function<void()> call_;
};

// Runs `call` on `receiver`'s thread; dropped when the receiver goes first.
void post(QObject* receiver, std::function<void()> call)
{
    auto* event = new HandOff(std::move(call));
    handOffs.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(receiver, event);
}

} // namespace

// What the window's thread and the worker share during one run.
struct TaskControl::State {
    BackgroundTask* task;
    bool cancellable;
    bool dropsResult; // a cancelled reader's result is not shown
    std::atomic<bool> cancelled{false};
    std::atomic<int> permille{-1};

    std::mutex mutex;
    std::optional<std::promise<bool>> answer; // a question waiting on the window
    bool abandoned = false;                  // the window is going away: questions answer false

    State(BackgroundTask* t, bool c, bool d) : task(t), cancellable(c), dropsResult(d) {}

    void giveAnswer(bool value)
    {
        std::lock_guard lock(mutex);
        if (answer) {
            answer->set_value(value);
            answer.reset();
        }
    }
};

void TaskControl::progress(double share) const
{
    if (state_->cancellable && state_->cancelled)
        throw TaskCancelled();
    const int permille = std::clamp(static_cast<int>(share * 1000), 0, 1000);
    // Only a change worth a repaint crosses to the window.
    if (state_->permille.exchange(permille) == permille)
        return;
    BackgroundTask* task = state_->task;
    post(task, [task, permille] { emit task->progressed(permille / 1000.0); });
}

bool TaskControl::ask(const std::function<bool()>& question) const
{
    std::future<bool> answer;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->abandoned)
            return false;
        state_->answer.emplace();
        answer = state_->answer->get_future();
    }
    post(state_->task, [state = state_, question] { state->giveAnswer(question()); });
    return answer.get();
}

namespace {

int stopWhenCancelled(void* state) { return static_cast<TaskControl::State*>(state)->cancelled ? 1 : 0; }

} // namespace

BackgroundTask::BackgroundTask(QWidget* window, const db::Database& working)
    : QObject(window), window_(window), folder_(working.file().parent_path())
{
    window_->installEventFilter(this);
    // A dialog rejected (Escape, a return button) stops a run that only reads.
    if (auto* dialog = qobject_cast<QDialog*>(window_))
        connect(dialog, &QDialog::finished, this, [this] {
            if (!decidesClose_)
                cancel();
        });
}

BackgroundTask::~BackgroundTask()
{
    if (!thread_)
        return;
    cancel();
    {
        std::lock_guard lock(state_->mutex);
        state_->abandoned = true;
        if (state_->answer) {
            state_->answer->set_value(false);
            state_->answer.reset();
        }
    }
    thread_->wait();
    // Calls the worker posted and nobody ran are dropped with this object.
    handOffs.load(std::memory_order_acquire);
    delete thread_;
}

bool BackgroundTask::launch(Kind kind, ErasedWork work, std::function<void(std::exception_ptr)> failed)
{
    if (running_)
        return false;
    state_ = std::make_shared<TaskControl::State>(this, kind != Kind::Writes,
                                                  kind == Kind::ReadsOnly || kind == Kind::SavesFile);
    decidesClose_ = kind == Kind::SavesFile;
    failed_ = std::move(failed);
    setRunning(true);
    thread_ = QThread::create([this, state = state_, work = std::move(work), folder = folder_] {
        std::function<void()> deliver;
        std::exception_ptr failure;
        try {
            db::Database db = shell::openWorkingDatabase(folder);
            // A cancelled reader's statement stops within a few thousand steps of the engine.
            if (state->dropsResult)
                sqlite3_progress_handler(db.handle(), 1000, &stopWhenCancelled, state.get());
            deliver = work(db, TaskControl(state));
        } catch (...) {
            failure = std::current_exception();
        }
        post(this, [this, deliver, failure] { finish(deliver, failure); });
    });
    thread_->start();
    return true;
}

void BackgroundTask::cancel()
{
    if (state_ && state_->cancellable)
        state_->cancelled = true;
}

void BackgroundTask::finish(const std::function<void()>& deliver, const std::exception_ptr& failure)
{
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const bool cancelled = state_->cancelled && state_->dropsResult;
    state_.reset();
    auto failed = std::move(failed_);
    failed_ = {};
    setRunning(false);
    if (!cancelled) {
        if (failure) {
            if (failed)
                failed(failure);
        } else {
            deliver();
        }
    }
    emit finished();
    if (closeWhenDone_ && !running_) {
        closeWhenDone_ = false;
        window_->close();
    }
}

void BackgroundTask::setRunning(bool running)
{
    running_ = running;
    if (running)
        window_->setCursor(Qt::BusyCursor);
    else
        window_->unsetCursor();
    emit runningChanged(running);
}

bool BackgroundTask::event(QEvent* event)
{
    if (event->type() != HandOff::type())
        return QObject::event(event);
    static_cast<const HandOff*>(event)->run();
    return true;
}

bool BackgroundTask::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || !thread_ || decidesClose_)
        return false;
    if (state_->dropsResult) {
        if (event->type() == QEvent::Close)
            cancel();
        return false;
    }
    if (event->type() == QEvent::Close) {
        cancel();
        event->ignore();
        closeWhenDone_ = true;
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return false;
}

} // namespace veltora::ui
