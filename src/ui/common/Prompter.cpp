#include "ui/common/Prompter.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace veltora::ui {

void Prompter::showFile(QWidget* parent, const QString& path)
{
    // The answer may come after the window is gone: the message then stands alone.
    openWithDefaultProgram(path, [this, owner = QPointer<QWidget>(parent), path] {
        warning(owner, QStringLiteral("提示"),
                QStringLiteral("没有能打开此文件的程序。文件位于：\n%1").arg(QDir::toNativeSeparators(path)));
    });
}

} // namespace veltora::ui
