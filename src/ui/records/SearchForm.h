#pragma once
#include "search/SearchCondition.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace veltora::ui {

class Prompter;

// "自定义查询": composes a condition on the enterprise list ("tz_qiye") or the
// depot list ("tz_kudian") from the searchable columns of the catalogue, one
// comparison at a time joined by "并且" or "或者". On "确定" with a complete
// condition it emits applied(); the opener then filters its list with
// sqlCondition(), whose values are bound, never spliced into SQL.
class TSearchForm : public QDialog {
    Q_OBJECT
public:
    TSearchForm(const std::filesystem::path& appDir, const std::string& table, Prompter& prompter,
                QWidget* parent = nullptr);

    const search::SearchCatalogue& catalogue() const { return catalogue_; }
    const search::SearchCondition& condition() const { return condition_; }
    // The condition for the list's query; only valid after applied().
    search::SqlCondition sqlCondition() const { return search::toSql(condition_, catalogue_); }

    QListWidget* ZBX = nullptr;
    QRadioButton* RadioButton1 = nullptr; // =
    QRadioButton* RadioButton2 = nullptr; // >
    QRadioButton* RadioButton3 = nullptr; // <
    QRadioButton* RadioButton4 = nullptr; // >=
    QRadioButton* RadioButton5 = nullptr; // <=
    QRadioButton* RadioButton6 = nullptr; // 并且
    QRadioButton* RadioButton7 = nullptr; // 或者
    QLineEdit* Val = nullptr;
    QPushButton* Button2 = nullptr;  // 添加条件
    QPlainTextEdit* SQL = nullptr;
    QPushButton* ButtonOk = nullptr; // 确定
    QPushButton* Button3 = nullptr;  // 取消

signals:
    void applied();

private slots:
    void ZBXClick();
    void Button2Click();
    void joinerClick(search::Joiner joiner);
    void ButtonOkClick();

private:
    QRadioButton* comparisonButton(int index) const;
    void setComparisonsEnabled(bool enabled);
    void showCondition();

    Prompter& prompter_;
    search::SearchCatalogue catalogue_;
    search::SearchCondition condition_;
};

// "自定义查询" of a list: opens a new search window for `table` over `list`
// without blocking; when the user applies a condition, `apply` receives it
// with the text the window showed.
using ApplyCondition = std::function<void(const search::SqlCondition& condition, const QString& text)>;
void openSearchWindow(QWidget* list, const std::filesystem::path& appDir, const std::string& table,
                      Prompter& prompter, ApplyCondition apply);

} // namespace veltora::ui
