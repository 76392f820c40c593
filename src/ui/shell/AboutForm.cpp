/*
 * Builds the about dialog for either edition as a centred column of four labels (title, edition,
 * update date, support line) over a close button that accepts the dialog. The single bool chooses
 * the object name, the edition wording and the update date shown.
 */
#include "ui/shell/AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

TAboutForm::TAboutForm(bool summaryEdition, QWidget* parent) : QDialog(parent)
{
    // The summary edition's box keeps its own class name as object name.
    setObjectName(summaryEdition ? "TAboutHZForm" : "TAboutForm");
    setWindowTitle(QStringLiteral("关于"));
    auto* title = new QLabel(QStringLiteral("Veltora系统"));
    QFont font = title->font();
    // The title is drawn six points larger than the default label font and in bold, so it stands
    // out above the other three lines.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    auto* edition = new QLabel(summaryEdition ? QStringLiteral("汇总版") : QStringLiteral("企业版"));
    edition->setObjectName("edition");
    auto* updated = new QLabel(QStringLiteral("更新时间：")
                               + (summaryEdition ? QStringLiteral("2015年03月24日") : QStringLiteral("2015年1月16日")));
    updated->setObjectName("updated");
    auto* support = new QLabel(QStringLiteral("技术支持：Veltora项目组"));
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName("BitBtn1");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    for (QLabel* label : {title, edition, updated, support}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(close, 0, Qt::AlignCenter);
}

} // namespace veltora::ui
