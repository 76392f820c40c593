#pragma once
#include "db/ContentStamp.h"
#include "shell/RunContext.h"

#include <QObject>

class QWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

class BackgroundTask;

// Builds every table of the summary scope ahead of the user, in one pass over
// each source table beside the main window, and keeps them on the
// ReportShelf, so that a table window opens built: when the program starts
// or the scope changes, and when the 统计报表 menu is opened after the data
// changed. A table window opened meanwhile waits for the pass instead of
// reading the source tables a second time.
class ReportStock : public QObject {
    Q_OBJECT
public:
    ReportStock(QWidget* window, db::Database& db, const shell::RunContext& run);
    ~ReportStock() override;

    // The stock of this run; null when there is none.
    static ReportStock* ofThisRun();

    // Starts the pass unless the shelf holds every table of the scope for
    // the data as they are now, or the pass for them runs already.
    void refresh();
    // Cancels the pass running and waits for its end, so that it holds no
    // read of the database (a restore or clear needs the database alone).
    void stop();
    // Whether the pass running builds the tables of this scope and state of the data.
    bool builds(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const;

signals:
    void progressed(double share);
    // The pass has ended: its tables are on the shelf, unless it failed.
    void finished();

private:
    db::Database& db_;
    const shell::RunContext& run_;
    BackgroundTask* task_;
    shell::SummaryScope scope_; // of the pass running
    db::ContentStamp stamp_;
};

} // namespace veltora::ui
