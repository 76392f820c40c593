#pragma once
#include "search/SearchCondition.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class ListStatus;
class RecordListGrid;
class Prompter;

// "库区信息查询": the depots of one enterprise, with filters; adds, edits and
// deletes depots through the depot editor.
class TKdForm : public QDialog {
    Q_OBJECT
public:
    TKdForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& enterprise,
            QWidget* parent = nullptr);

    QString selectedDepot() const { return selected_; }
    RecordListGrid* grid() const { return grid_; }

    // "查询" with the filters.
    void query();
    // Shows the depots a search condition selects ("自定义查询"), until
    // "查询" runs the filters again.
    void applyCondition(const search::SqlCondition& condition);
    // Runs the current query again (the search, when one is shown): after every change.
    void refresh();

    // Closes only when every editor it opened has closed (each asking first).
    void done(int result) override;

signals:
    // A depot was saved or deleted: the enterprise's totals changed.
    void depotsChanged();

private:
    void openEditor(const QString& depot);
    void add();
    void edit();
    void remove();
    void showList();

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QString enterprise_;
    QLineEdit *code_, *name_, *address_;
    QComboBox *sketchFilter_, *photoFilter_;
    RecordListGrid* grid_;
    ListStatus* status_;
    std::optional<search::SqlCondition> search_;
    QString selected_;
};

} // namespace veltora::ui
