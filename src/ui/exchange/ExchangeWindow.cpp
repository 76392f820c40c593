/*
 * Builds the layout the exchange windows share (heading, buttons and a hidden progress bar) and
 * ties it to a BackgroundTask. The task's runningChanged signal shows PB and disables every button
 * added through addButton, and its progressed signal moves PB. Subclasses add their own buttons
 * and start runs through runInBackground. Outcomes and failures are shown through the Prompter.
 */
#include "ui/exchange/ExchangeWindow.h"
#include "ui/common/SlotGuard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

ExchangeWindow::ExchangeWindow(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent,
                               const QString& caption, const QString& heading)
    : QDialog(parent), run_(run), db_(db), prompter_(prompter), task_(new BackgroundTask(this, db))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading, this);
    title->setObjectName("Label1");
    QFont font = title->font();
    // The heading is 1.6 times the default point size, and bold.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // PB must exist before the first addButton, because addButton inserts each button at PB's
    // position in the layout.
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setRange(0, 100);
    PB->hide();
    layout->addWidget(PB);
    BitBtn1 = addButton({}, "BitBtn1");
    BitBtn2 = addButton({}, "BitBtn2");
    layout->addStretch();
    resize(360, 240);
    connect(task_, &BackgroundTask::runningChanged, this, &ExchangeWindow::setBusy);
    // The task reports a share from 0 to 1, scaled to the bar's 0..100 range; for example, 0.425
    // becomes 42.
    connect(task_, &BackgroundTask::progressed, PB,
            [this](double share) { PB->setValue(int(share * 100)); });
}

QPushButton* ExchangeWindow::addButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setMinimumHeight(36);
    // The cast relies on the window's layout being the QVBoxLayout made in the constructor.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Inserting at PB's index keeps buttons above the bar and in the order they were added. With
    // the title at 0 and PB at 1, BitBtn1 goes to 1 and PB moves to 2. BitBtn2 then goes to 2 and
    // PB moves to 3.
    column->insertWidget(column->indexOf(PB), button);
    buttons_.append(button);
    return button;
}

void ExchangeWindow::setBusy(bool busy)
{
    PB->setVisible(busy);
    for (auto* button : buttons_)
        button->setEnabled(!busy);
}

exchange::Progress ExchangeWindow::percentTo(const TaskControl& control)
{
    // Captures the control by reference, so the callback may be used only while that run lasts; a
    // percent of 40 becomes share 0.4.
    return [&control](int percent) { control.progress(percent / 100.0); };
}

void ExchangeWindow::report(const exchange::ExchangeOutcome& outcome)
{
    // Any severity other than Error or Warning is shown with the information icon.
    const Icon icon = outcome.severity == exchange::Severity::Error     ? Icon::Error
                      : outcome.severity == exchange::Severity::Warning ? Icon::Warning
                                                                        : Icon::Information;
    prompter_.message(this, icon, QString::fromUtf8(outcome.title()), QString::fromStdString(outcome.fullText()));
}

void ExchangeWindow::reportFailure(const std::exception_ptr& failure) { ui::reportFailure(prompter_, this, failure); }

} // namespace veltora::ui
