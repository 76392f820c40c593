#pragma once
#include <QDialog>

namespace veltora::ui {

// The about box of the edition: "关于", the system's title, the edition, the
// update date and who supports it.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(bool summaryEdition, QWidget* parent = nullptr);
};

} // namespace veltora::ui
