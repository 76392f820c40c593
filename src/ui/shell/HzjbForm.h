#pragma once
#include "model/Regions.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;

// The summary scope window: a level and, as the level needs, a province,
// city and county. Saving writes the scope to userinfo and the run context
// and emits saved().
class THzjbForm : public QDialog {
    Q_OBJECT
public:
    THzjbForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

signals:
    void saved();

private:
    void loadStoredScope();
    void levelChanged();
    void provinceChanged(int index);
    void cityChanged(int index);
    void countyChanged(int index);
    void save();

    // Fills `box` with `regions` (codes kept in `codes`), selecting `selected`
    // by name; leaves nothing selected when it is absent.
    void fill(QComboBox* box, std::vector<model::Region>& codes, std::vector<model::Region> regions,
              const std::string& selected = {});
    std::optional<model::Region> chosen(const QComboBox* box, const std::vector<model::Region>& regions) const;

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    model::Regions regions_;
    std::vector<model::Region> provinces_, cities_, counties_;

    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QLineEdit* xzqh;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace veltora::ui
