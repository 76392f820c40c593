#pragma once
#include <QObject>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>

class QThread;
class QWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

// Thrown by TaskControl::progress in a cancelled task, to end its work early.
struct TaskCancelled : std::exception {
    const char* what() const noexcept override { return "task cancelled"; }
};

// What the work of a BackgroundTask sees of its window while it runs on the
// worker. Every call is safe from the worker thread.
class TaskControl {
public:
    struct State;
    explicit TaskControl(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Moves the window's progress to `share` (0..1); cheap to call often.
    // Once a cancellable task has been cancelled, throws TaskCancelled.
    void progress(double share) const;
    // Runs `question` on the window's thread (a message box through the
    // Prompter) and waits for its answer; false when the window goes away first.
    bool ask(const std::function<bool()>& question) const;

private:
    std::shared_ptr<State> state_;
};

// Long work of a window on a worker thread, so that the window keeps
// repainting, can be moved and shows progress while it runs. The work gets a
// connection of its own to the program folder's working database (opened
// through shell::openWorkingDatabase) and a TaskControl; its result, or the
// exception it threw, is handed back on the window's thread.
//
// One run at a time. While it runs the window shows a busy cursor and
// closing it is handled here: a run that only reads is cancelled — its
// statements stopped, its result dropped — and the window closes; any other
// run is waited for (Escape is ignored, a close is held back) and the window
// closes once the result has been shown. A stoppable writer is asked to stop
// first: its work ends at its next progress call before it commits (the
// failure TaskCancelled is shown like any other result), or completes when it
// no longer asks. A run that saves a file of its own (SavesFile) may be
// cancelled like a reader — the file is then not made — but a close does not
// cancel it unasked: the window decides, and cancel() stops it. Destroying the
// task waits for its worker, so nothing is left half written.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    // StoppableWrites: writes whose work calls progress until it reaches the
    // point where it puts its result in place, and no more after it.
    // SavesFile: reads and writes a file of its own; its window handles a close.
    enum class Kind { Writes, ReadsOnly, StoppableWrites, SavesFile };

    // `window` owns the task; `working` is its connection, whose program
    // folder the worker opens.
    BackgroundTask(QWidget* window, const db::Database& working);
    ~BackgroundTask() override;

    QWidget* window() const { return window_; }
    const std::filesystem::path& programFolder() const { return folder_; }
    // From start() until the worker has ended; done or failed is called right
    // after, and may start the next run.
    bool isRunning() const { return running_; }

    // Runs `work(db::Database&, const TaskControl&)` on the worker, then
    // `done(result)` or `failed(exception)` on the window's thread. Refused
    // (false) while a run is going on.
    template <class Work, class Done>
    bool start(Kind kind, Work work, Done done, std::function<void(std::exception_ptr)> failed)
    {
        using Result = std::invoke_result_t<Work&, db::Database&, const TaskControl&>;
        return launch(
            kind,
            [work = std::move(work), done = std::move(done)](db::Database& db,
                                                             const TaskControl& control) -> std::function<void()> {
                if constexpr (std::is_void_v<Result>) {
                    work(db, control);
                    return [done] { done(); };
                } else {
                    auto result = std::make_shared<Result>(work(db, control));
                    return [done, result] { done(std::move(*result)); };
                }
            },
            std::move(failed));
    }

    // Cancels a ReadsOnly or SavesFile run, dropping its result, or stops a
    // StoppableWrites run at its next progress call. Does nothing otherwise.
    void cancel();

signals:
    void runningChanged(bool running);
    void progressed(double share);
    // After done or failed has returned (or the result was dropped).
    void finished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ErasedWork = std::function<std::function<void()>(db::Database&, const TaskControl&)>;
    bool launch(Kind kind, ErasedWork work, std::function<void(std::exception_ptr)> failed);
    void finish(const std::function<void()>& deliver, const std::exception_ptr& failure);
    void setRunning(bool running);

    QWidget* window_;
    std::filesystem::path folder_;
    std::shared_ptr<TaskControl::State> state_;
    QThread* thread_ = nullptr;
    std::function<void(std::exception_ptr)> failed_;
    bool running_ = false;
    bool closeWhenDone_ = false;
    bool decidesClose_ = false; // a SavesFile run: the window handles its close
};

} // namespace veltora::ui
