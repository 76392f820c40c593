/*
 * Turns a table of field descriptions into a concrete depot-child editor. EditorField describes
 * each own field: its kind, caption, widget name and the Fields member it edits. DepotChildRecord
 * adds member pointers for the code and name plus function pointers for checking, loading, saving
 * and the overwrite question. DepotChildEditorOf builds one Controls per field in order and pairs
 * controls_[i] with record_.fields[i] by index when copying between widgets and Fields. Its
 * overrides of DepotChildEditor's virtuals call the record's function pointers.
 */
#pragma once
#include "model/CodeLists.h"
#include "records/Choice.h"
#include "ui/common/CodeListComboBox.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/records/CodeChoice.h"
#include "ui/records/DepotChildEditor.h"
#include "ui/records/EditorGrid.h"
#include "ui/records/FormParts.h"
#include "ui/records/PhotoChoice.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

#include <optional>
#include <vector>

namespace veltora::ui {

// One choice of a group: a check box, or one of a pair of radio buttons.
template <typename Fields> struct FieldToggle {
    const char* name;
    const char* caption;
    bool Fields::*flag; // for a radio pair only the second has one: it is set when that one is chosen
};

// One of a record's own fields in the editor and the member of Fields it edits.
template <typename Fields> struct EditorField {
    // The kind decides which of text, choice or toggles a field uses, and which control build()
    // creates.
    enum class Kind { Whole, Decimal, CodeList, Checks, RadioPair };
    Kind kind;
    const char* caption;
    const char* name = nullptr;
    std::string Fields::*text = nullptr;       // Whole, Decimal
    records::Choice Fields::*choice = nullptr; // CodeList
    std::vector<model::CodeItem> (*items)(db::Database&) = nullptr;
    const char* codeTable = nullptr;           // CodeList items when `items` is not given
    std::vector<FieldToggle<Fields>> toggles = {};
    // Used by Checks as the number of columns; build divides by it, so a Checks field needs it
    // above zero.
    int togglesPerRow = 0;

    static EditorField whole(const char* caption, const char* name, std::string Fields::*text)
    {
        // Aggregate initialisation follows member order: kind, caption, name, text.
        return {Kind::Whole, caption, name, text};
    }
    static EditorField decimal(const char* caption, const char* name, std::string Fields::*text)
    {
        return {Kind::Decimal, caption, name, text};
    }
    static EditorField codeList(const char* caption, const char* name, records::Choice Fields::*choice,
                                const char* codeTable)
    {
        // The codeTable is used when the list is filled, because items is null.
        return {Kind::CodeList, caption, name, nullptr, choice, nullptr, codeTable};
    }
    static EditorField codeList(const char* caption, const char* name, records::Choice Fields::*choice,
                                std::vector<model::CodeItem> (*items)(db::Database&))
    {
        // items takes precedence over codeTable, which stays null here.
        return {Kind::CodeList, caption, name, nullptr, choice, items};
    }
    // Check boxes, `perRow` to a row, across the whole width.
    static EditorField checks(const char* caption, std::vector<FieldToggle<Fields>> toggles, int perRow)
    {
        // Checks and radio pairs have no name of their own; each toggle carries its own name.
        return {Kind::Checks, caption, nullptr, nullptr, nullptr, nullptr, nullptr, std::move(toggles), perRow};
    }
    // Two radio buttons; the first is chosen until a record says otherwise.
    static EditorField radioPair(const char* caption, FieldToggle<Fields> first, FieldToggle<Fields> second)
    {
        return {Kind::RadioPair, caption, nullptr, nullptr, nullptr, nullptr, nullptr, {first, second}, 2};
    }
};

// A warehouse or tank as the editor knows it: the members whose names differ,
// the record's own fields in the order they are laid out, and the core calls.
template <typename Fields, typename Loaded> struct DepotChildRecord {
    // Used only for the next free code.
    const records::DepotChildTable& (*table)();
    std::string Fields::*code;
    std::string Fields::*name;
    std::vector<EditorField<Fields>> fields;
    records::CheckResult (*checkCode)(const std::string&); // when the code field is left
    records::CheckResult (*check)(const Fields&);
    records::CheckResult (*checkAfterQuestion)(const Fields&); // null: none
    bool (*overwriteNeedsQuestion)(db::Database&, const Fields&);
    // Returns nullopt when no record has that key, and showStored then returns false.
    std::optional<Loaded> (*load)(db::Database&, const records::DepotChildKey&);
    records::SavedDepotChild (*save)(db::Database&, const records::PhotoPlace&, const Fields&,
                                     const records::DepotChildPhoto&);
};

// The editor of one kind of depot child: builds, shows and reads the
// record's own fields from its DepotChildRecord.
template <typename Fields, typename Loaded> class DepotChildEditorOf : public DepotChildEditor {
protected:
    // Order matters. Building the fields before finishForm puts them between the year and the
    // remark. Code lists are filled before start so that selectStoredCode can find stored codes.
    // resetChoices runs before start so a new record shows each pair's first choice and a loaded
    // one can override it.
    DepotChildEditorOf(const DepotChildEditorTexts& texts, const DepotChildRecord<Fields, Loaded>& record,
                       shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                       const QString& kdbm, const QString& kdmc, const QString& code, const QString& xzqhdm,
                       QWidget* parent)
        : DepotChildEditor(texts, ctx, db, prompter, xzqhdm, parent), record_(record)
    {
        for (const auto& field : record_.fields)
            controls_.push_back(build(field));
        finishForm();
        for (std::size_t i = 0; i < controls_.size(); ++i)
            if (auto* box = controls_[i].codeList) {
                const auto& field = record_.fields[i];
                // A field's items function wins over its code table.
                box->setItems(field.items ? field.items(db_) : model::codeList(db_, field.codeTable));
            }
        resetChoices();
        start(qyzzjgdm, kdbm, kdmc, code);
    }

private:
    // The controls of one field.
    struct Controls {
        // build sets only the member its kind needs; the others stay null or empty.
        QLineEdit* edit = nullptr;
        CodeListComboBox* codeList = nullptr;
        std::vector<QAbstractButton*> toggles;
    };

    using Kind = typename EditorField<Fields>::Kind;

    Controls build(const EditorField<Fields>& field)
    {
        Controls c;
        switch (field.kind) {
        case Kind::Whole:
            fieldGrid().add(field.caption, c.edit = namedEdit(nullptr, field.name, 0, KeyFilter::digits()));
            break;
        case Kind::Decimal:
            fieldGrid().add(field.caption, c.edit = namedEdit(nullptr, field.name, 0, KeyFilter::decimal(1)));
            break;
        case Kind::CodeList:
            fieldGrid().add(field.caption, c.codeList = namedCodeList(nullptr, field.name));
            break;
        case Kind::RadioPair: {
            auto* group = new QWidget;
            auto* layout = new QHBoxLayout(group);
            layout->setContentsMargins(0, 0, 0, 0);
            for (const auto& t : field.toggles) {
                // Both radio buttons share one parent widget, so Qt's auto-exclusivity makes them
                // a pair.
                c.toggles.push_back(named(new QRadioButton(QString::fromUtf8(t.caption)), t.name));
                layout->addWidget(c.toggles.back());
            }
            layout->addStretch();
            fieldGrid().add(field.caption, group);
            break;
        }
        case Kind::Checks: {
            auto* group = new QWidget;
            auto* layout = new QGridLayout(group);
            layout->setContentsMargins(0, 0, 0, 0);
            for (const auto& t : field.toggles) {
                // Example: with togglesPerRow 3, the fifth box has i = 4 and lands in row 1,
                // column 1.
                const int i = int(c.toggles.size());
                c.toggles.push_back(namedCheck(nullptr, t.name, t.caption));
                layout->addWidget(c.toggles.back(), i / field.togglesPerRow, i % field.togglesPerRow);
            }
            // The check-box group spans the full width, like the remark.
            fieldGrid().add(field.caption, group, 2);
            break;
        }
        }
        return c;
    }

    // Reads the form on each call. The checks, the overwrite question and the save each see the
    // widgets as they are at that moment.
    Fields fields() const
    {
        Fields f;
        const auto common = commonFields();
        f.qyzzjgdm = common.qyzzjgdm;
        f.kdbm = common.kdbm;
        f.*record_.code = common.code;
        f.*record_.name = common.name;
        f.jsnd = common.jsnd;
        f.remark = common.remark;
        f.photoName = common.photoName;
        f.photoPath = common.photoPath;
        f.jd = common.jd;
        f.wd = common.wd;
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            const auto& field = record_.fields[i];
            const auto& c = controls_[i];
            if (c.edit)
                f.*field.text = c.edit->text().toStdString();
            if (c.codeList)
                f.*field.choice = chosen(c.codeList);
            for (std::size_t t = 0; t < c.toggles.size(); ++t)
                if (auto flag = field.toggles[t].flag)
                    f.*flag = c.toggles[t]->isChecked();
        }
        return f;
    }

    bool showStored(const QString& code, bool leaving) override
    {
        const auto common = commonFields();
        // The key is the depot shown in the form plus the given code.
        const auto row = record_.load(db_, {common.qyzzjgdm, common.kdbm, code.toStdString()});
        // Without a stored record the form is left as it is.
        if (!row)
            return false;
        const Fields& f = row->fields;
        showCommonFields({f.qyzzjgdm, f.kdbm, f.*record_.code, f.*record_.name, f.jsnd, f.remark, f.photoName,
                          f.photoPath, f.jd, f.wd},
                         row->jd, row->wd);
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            const auto& field = record_.fields[i];
            const auto& c = controls_[i];
            if (c.edit)
                c.edit->setText(QString::fromStdString(f.*field.text));
            if (c.codeList)
                selectStoredCode(c.codeList, (f.*field.choice).code);
            for (std::size_t t = 0; t < c.toggles.size(); ++t) {
                const auto flag = field.toggles[t].flag;
                if (!flag)
                    continue;
                // A radio pair stays on its first choice unless the record says otherwise; a check
                // box whose flag is off is cleared only when the code was left.
                const bool on = f.*flag;
                if (on || (leaving && field.kind == Kind::Checks))
                    c.toggles[t]->setChecked(on);
            }
        }
        return true;
    }

    void resetChoices() override
    {
        // A radio pair is recognised by its first toggle being a QRadioButton. Checking it
        // unchecks the second through auto-exclusivity.
        for (const auto& c : controls_)
            if (!c.toggles.empty() && qobject_cast<QRadioButton*>(c.toggles.front()))
                c.toggles.front()->setChecked(true);
    }

    void clearTypedFields() override
    {
        // Only Whole and Decimal fields have a line edit; code lists and toggles are left as they
        // are.
        for (const auto& c : controls_)
            if (c.edit)
                c.edit->clear();
    }

    QString nextFreeCode(const std::string& qyzzjgdm, const std::string& kdbm) const override
    {
        return QString::fromStdString(records::nextFreeDepotChildCode(db_, record_.table(), qyzzjgdm, kdbm));
    }

    records::CheckResult checkCode(const QString& code) const override { return record_.checkCode(code.toStdString()); }
    records::CheckResult checkFields() const override { return record_.check(fields()); }
    bool overwriteNeedsQuestion() const override { return record_.overwriteNeedsQuestion(db_, fields()); }
    records::CheckResult checkAfterQuestion() const override
    {
        // A null function means there is no check after the question, so the result is always no
        // failure.
        return record_.checkAfterQuestion ? record_.checkAfterQuestion(fields()) : std::nullopt;
    }
    records::SavedDepotChild saveRecord(const records::DepotChildPhoto& photo) override
    {
        return record_.save(db_, photoPlace(ctx_), fields(), photo);
    }

    // A reference, so the DepotChildRecord passed in must outlive the editor.
    const DepotChildRecord<Fields, Loaded>& record_;
    std::vector<Controls> controls_;
};

} // namespace veltora::ui
