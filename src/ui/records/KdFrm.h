#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace veltora::db { class Database; }
namespace veltora::records { struct GridRows; }
namespace veltora::search { struct SqlCondition; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class RecordGrid;
class Prompter;

// "库区信息查询": the depots of one enterprise, with filters; adds, edits and
// deletes depots through the depot editor.
class TKdForm : public QDialog {
    Q_OBJECT
public:
    TKdForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& enterprise,
            QWidget* parent = nullptr);

    QString selectedDepot() const { return selected_; }
    RecordGrid* grid() const { return grid_; }

    // "查询" with the filters; also after every change.
    void query();
    // Shows the depots a search condition selects ("自定义查询").
    void applyCondition(const search::SqlCondition& condition);

signals:
    // A depot was saved or deleted: the enterprise's totals changed.
    void depotsChanged();

private:
    void openEditor(const QString& depot);
    void add();
    void edit();
    void remove();
    void showRows(const records::GridRows& rows);

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QString enterprise_;
    QLineEdit *code_, *name_, *address_;
    QComboBox *sketchFilter_, *photoFilter_;
    RecordGrid* grid_;
    QString selected_;
};

} // namespace veltora::ui
