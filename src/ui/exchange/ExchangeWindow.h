#pragma once
#include "exchange/ExchangeOutcome.h"
#include "ui/common/Prompter.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

// What the two exchange windows share: a heading, two buttons that are
// disabled while a run is busy, a progress bar `PB` hidden when idle, and
// the way a run's outcome is shown.
class ExchangeWindow : public QDialog {
    Q_OBJECT
public:
    ExchangeWindow(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent,
                   const QString& caption, const QString& heading);

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QProgressBar* PB = nullptr;

protected:
    // Disables the buttons and shows PB at `start`; the reverse.
    void beginRun(int start);
    void endRun();
    // Moves PB and lets the window repaint while the work goes on.
    void progress(int percent);
    void report(const exchange::ExchangeOutcome& outcome);

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
};

} // namespace veltora::ui
