#pragma once
#include <QObject>
#include <QString>

#include <optional>
#include <string_view>

class QDialog;
class QWidget;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;

// The records that have an editor of their own.
enum class RecordKind { Enterprise, Depot, Warehouse, Tank };

// The kind of a survey table's records (tz_qiye, tz_kudian, tz_cangfang,
// tz_youguan), or nothing for a table without an editor.
std::optional<RecordKind> recordKindOfTable(std::string_view table);

// The key of one record: the enterprise code, then the depot code, then the
// warehouse or tank code as stored, as far as the kind needs them.
struct RecordRef {
    RecordKind kind = RecordKind::Enterprise;
    QString qyzzjgdm, kdbm, code;
};

// Opens the editor of a record from outside the record lists (the data
// checks, the map), built and wired as the lists build theirs, window-modal
// over `parent`, with the control that shows a given column focused. Emits
// saved() with the enterprise's code whenever an editor it opened saves, and
// whenever a warehouse or tank list reached from a depot editor it opened may
// have changed its records (a save, a delete, its closing), so its owner can
// look again.
class RecordOpener : public QObject {
    Q_OBJECT
public:
    RecordOpener(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent);

    // The editor of `record` with the control of `column` ("" for none)
    // focused; nullptr, after telling the user, when the record is no longer
    // stored.
    QDialog* open(const RecordRef& record, const QString& column = {});

signals:
    // The enterprise code as stored after the save.
    void saved(const QString& qyzzjgdm);

private:
    QDialog* create(const RecordRef& record);

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QWidget* parent_;
};

} // namespace veltora::ui
