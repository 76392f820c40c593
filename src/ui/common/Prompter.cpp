#include "ui/common/Prompter.h"

#include <QDir>

namespace veltora::ui {

void Prompter::showFile(QWidget* parent, const QString& path)
{
    if (openWithDefaultProgram(path))
        return;
    warning(parent, QStringLiteral("提示"),
            QStringLiteral("没有能打开此文件的程序。文件位于：\n%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace veltora::ui
