#pragma once
#include "records/DepotChildStore.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class DepotChildEditor;
class ListStatus;
class Prompter;
class RecordGrid;

// What the warehouse list and the tank list differ in.
struct DepotChildListDescriptor {
    const char* objectName;
    const char* title;
    // Captions of the filter fields: code, name, type, use, state, photo.
    std::array<const char*, 6> filterCaptions;
    // Code tables of the type, use and state filters.
    std::array<const char*, 3> codeTables;
    const char* photoFilterName;
    int photoFilterIndex; // what the photo filter starts on: 0 is its blank item, -1 nothing
    // Grid captions after the depot name: code, name, type, use, state, capacity, photo.
    std::array<const char*, 7> gridCaptions;
    const char* codeCaptionAfterDelete; // the code column's caption right after a delete
    const char* nothingChosen;          // "修改" with no row
    std::vector<const char*> deleteQuestions; // each must be answered OK; %1 is the code
    records::GridRows (*list)(db::Database&, const std::string& qyzzjgdm, const std::string& kdbm,
                              const records::DepotChildFilter*);
    void (*remove)(db::Database&, const std::filesystem::path& appDir, const records::DepotChildKey&);
};

// The list of one depot's warehouses or tanks: a filter, the count of rows
// shown, a grid, and "查询", "添加", "修改", "删除" and "返回". Emits totalsChanged() whenever a save
// or delete has rewritten the depot's and the enterprise's totals.
class DepotChildList : public QDialog {
    Q_OBJECT
public:
    QString currentCode() const { return currentCode_; }
    QString currentRegion() const { return currentRegion_; }

    // Closes only when its editor has closed (asking first).
    void done(int result) override;

signals:
    void totalsChanged();

protected:
    // `xzqhdm`, the depot's region code, names the photo folder of what the
    // editor saves; without it the code stored for the depot is used.
    DepotChildList(const DepotChildListDescriptor& descriptor, shell::RunContext& ctx, db::Database& db,
                   Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc,
                   const std::optional<QString>& xzqhdm, QWidget* parent);

    // The editor of a warehouse or tank of this depot; "" starts a new one.
    virtual DepotChildEditor* createEditor(const QString& code, const QString& xzqhdm) = 0;
    DepotChildEditor* openEditor() const { return editor_; }

    shell::RunContext& ctx_;
    db::Database& db_;
    Prompter& prompter_;
    const QString qyzzjgdm_, kdbm_, kdmc_;

private:
    void buildControls();
    // Re-runs the grid's last query; `clearRegion` empties the region code
    // when nothing is found, `deleted` shows the code column as after a delete.
    void refresh(bool clearRegion, bool deleted = false);
    void takeRow(int row);
    void edit(const QString& code);

    void query();
    void add();
    void modify();
    void remove();

    const DepotChildListDescriptor& descriptor_;
    QString currentCode_;
    QString currentRegion_;
    QString depotRegion_; // stands in when the selection has no region code
    std::optional<records::DepotChildFilter> filter_;
    DepotChildEditor* editor_ = nullptr;

    QLineEdit* codeFilter_;
    QLineEdit* nameFilter_;
    std::array<QComboBox*, 3> labelFilters_; // type, use, state
    QComboBox* photoFilter_;
    ListStatus* status_;
    RecordGrid* grid_;
};

} // namespace veltora::ui
