/*
 * Maps survey tables to record kinds and opens the matching editor for one record. create first
 * checks that the record is still stored and returns null if not. It then builds the editor and
 * connects its save notifications to this object's saved signal, which carries the enterprise
 * code. open makes the editor delete itself on close, shows it window-modal and focuses the
 * control mapped from the column. Warehouse and tank editors also need the depot's name and region
 * code, loaded from the depot record.
 */
#include "ui/records/RecordOpener.h"
#include "records/Depot.h"
#include "records/EditorControls.h"
#include "records/Enterprise.h"
#include "records/TankStore.h"
#include "records/WarehouseStore.h"
#include "ui/common/Prompter.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/DepotChildLists.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/YGEditFrm.h"

#include <QStackedWidget>

namespace veltora::ui {

namespace {

// Tank leaves the switch and shares the final return, so the function returns a table name on
// every path.
const char* tableOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Enterprise:
        return "tz_qiye";
    case RecordKind::Depot:
        return "tz_kudian";
    case RecordKind::Warehouse:
        return "tz_cangfang";
    case RecordKind::Tank:
        break;
    }
    return "tz_youguan";
}

// Brings the pages that hold `control` to the front, then focuses it.
void focusControl(QDialog* editor, const QString& name)
{
    auto* control = editor->findChild<QWidget*>(name);
    if (!control)
        return;
    // Walks up from the control to the editor. At each level whose parent is a QStackedWidget,
    // that level is made the shown page, so a control nested in several stacked pages becomes
    // visible at every level before it takes the focus.
    for (QWidget* w = control; w && w != editor; w = w->parentWidget())
        if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()))
            pages->setCurrentWidget(w);
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace

std::optional<RecordKind> recordKindOfTable(std::string_view table)
{
    // The reverse of tableOf: the four kinds are tried in turn, so any other name, "" included,
    // yields nullopt.
    for (auto kind : {RecordKind::Enterprise, RecordKind::Depot, RecordKind::Warehouse, RecordKind::Tank})
        if (table == tableOf(kind))
            return kind;
    return std::nullopt;
}

RecordOpener::RecordOpener(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent)
    : QObject(parent), context_(context), db_(db), prompter_(prompter), parent_(parent)
{
}

QDialog* RecordOpener::open(const RecordRef& record, const QString& column)
{
    QDialog* editor = create(record);
    // create returns null only when the record, or for warehouses and tanks its depot, is not
    // found. The user is told here, once.
    if (!editor) {
        prompter_.warning(parent_, records::kOperationTitle, "该记录已不存在，可能已被删除或修改了编码。");
        return nullptr;
    }
    // The editor deletes itself when closed, so callers must not use the returned pointer after it
    // closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, so the focusing below acts on the
    // shown editor.
    editor->open();
    // An empty control name means this column has no control in the editor, and the focus stays
    // where the editor put it.
    const auto control = records::controlOfColumn(tableOf(record.kind), column.toStdString());
    if (!control.empty())
        focusControl(editor, QString::fromUtf8(control.data(), qsizetype(control.size())));
    return editor;
}

QDialog* RecordOpener::create(const RecordRef& r)
{
    // The three keys are converted once, and each branch uses only those its kind needs.
    const std::string q = r.qyzzjgdm.toStdString(), k = r.kdbm.toStdString(), code = r.code.toStdString();
    switch (r.kind) {
    case RecordKind::Enterprise: {
        if (!records::enterpriseExists(db_, q))
            return nullptr;
        auto* editor = new TQIYEEditForm(context_, db_, prompter_, r.qyzzjgdm, parent_);
        connect(editor, &TQIYEEditForm::saved, this, &RecordOpener::saved);
        return editor;
    }
    case RecordKind::Depot: {
        if (!records::depotExists(db_, q, k))
            return nullptr;
        auto* editor = new TKdEditForm(context_, db_, prompter_, r.qyzzjgdm, r.kdbm, parent_);
        // The code is copied into the lambdas because r is a reference that need not live as long
        // as the editor.
        const QString q = r.qyzzjgdm;
        connect(editor, &TKdEditForm::saved, this, [this, q] { emit saved(q); });
        // Warehouse and tank lists reached from this depot editor report their changes through the
        // same saved signal, with the enterprise code.
        openDepotChildListsOnRequest(editor, context_, db_, prompter_, [this, q] { emit saved(q); });
        return editor;
    }
    case RecordKind::Warehouse:
    case RecordKind::Tank:
        break;
    }
    // Both the depot and the child record must exist. The depot supplies kdmc and xzqhdm, which
    // the child editors take as arguments.
    const auto depot = records::loadDepot(db_, q, k);
    const records::DepotChildKey key{q, k, code};
    const bool stored = r.kind == RecordKind::Warehouse ? records::loadWarehouse(db_, key).has_value()
                                                        : records::loadTank(db_, key).has_value();
    if (!depot || !stored)
        return nullptr;
    const QString kdmc = QString::fromStdString(depot->kdmc), xzqhdm = QString::fromStdString(depot->xzqhdm);
    DepotChildEditor* editor = nullptr;
    if (r.kind == RecordKind::Warehouse)
        editor = new TCFEditForm(context_, db_, prompter_, r.qyzzjgdm, r.kdbm, kdmc, r.code, xzqhdm, parent_);
    else
        editor = new TYGEditForm(context_, db_, prompter_, r.qyzzjgdm, r.kdbm, kdmc, r.code, xzqhdm, parent_);
    connect(editor, &DepotChildEditor::saved, this, [this, q = r.qyzzjgdm] { emit saved(q); });
    return editor;
}

} // namespace veltora::ui
