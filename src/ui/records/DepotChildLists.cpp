/*
 * Wires a depot editor's warehouse-list and tank-list requests to new list dialogs, and ties each
 * list's saves, deletes and closing to reloading the derived indicators up the editor chain.
 * openList gives each dialog its lifetime and its reload hooks, while enterpriseEditorAbove finds
 * the enterprise editor by walking QObject parents.
 */
#include "ui/records/DepotChildLists.h"
#include "ui/records/CFFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGFrm.h"

namespace veltora::ui {

namespace {

// The enterprise editor the depot editor was opened from, if any.
TQIYEEditForm* enterpriseEditorAbove(QObject* object)
{
    // Walks upward from the immediate parent, so the nearest enterprise editor wins; the result is
    // nullptr when the depot editor has no enterprise editor above it.
    for (QObject* p = object->parent(); p; p = p->parent())
        if (auto* editor = qobject_cast<TQIYEEditForm*>(p))
            return editor;
    return nullptr;
}

void openList(TKdEditForm* depotEditor, DepotChildList* list, const std::function<void()>& changed)
{
    // The list is parented to the depot editor but frees itself as soon as it closes.
    list->setAttribute(Qt::WA_DeleteOnClose);
    auto reload = [depotEditor, changed] {
        depotEditor->reloadDerivedIndicators();
        if (auto* enterprise = enterpriseEditorAbove(depotEditor))
            enterprise->reloadIndicators();
        if (changed)
            changed();
    };
    // With depotEditor as the context, both connections are dropped if the depot editor is
    // destroyed before the list.
    QObject::connect(list, &DepotChildList::totalsChanged, depotEditor, reload);
    QObject::connect(list, &QDialog::finished, depotEditor, reload);
    // open() shows the dialog window-modal and returns at once; the reloads arrive later through
    // the two signals.
    list->open();
}

} // namespace

void openDepotChildListsOnRequest(TKdEditForm* depotEditor, shell::RunContext& ctx, db::Database& db,
                                  Prompter& prompter, const std::function<void()>& changed)
{
    // ctx, db and prompter are captured by reference, so they must outlive the depot editor that
    // holds these connections.
    QObject::connect(depotEditor, &TKdEditForm::warehouseListRequested, depotEditor,
                     [=, &ctx, &db, &prompter](const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc,
                                               const QString& xzqhdm) {
                         openList(depotEditor,
                                  new TCFForm(ctx, db, prompter, qyzzjgdm, kdbm, kdmc, xzqhdm, depotEditor), changed);
                     });
    QObject::connect(depotEditor, &TKdEditForm::tankListRequested, depotEditor,
                     [=, &ctx, &db, &prompter](const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc,
                                               const QString& xzqhdm) {
                         openList(depotEditor,
                                  new TYGForm(ctx, db, prompter, qyzzjgdm, kdbm, kdmc, xzqhdm, depotEditor), changed);
                     });
}

} // namespace veltora::ui
