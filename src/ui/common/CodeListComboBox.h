#pragma once
#include "model/CodeLists.h"

#include <QComboBox>
#include <QStringList>

#include <string_view>

namespace veltora::db { class Database; }

namespace veltora::ui {

// A drop-down list of a code table: it shows the labels (mc) and keeps the
// codes (bh) in a parallel list. The code belongs to the item whose label is
// the current text, so a typed text that is no item has no code.
class CodeListComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodeListComboBox(QWidget* parent = nullptr);

    // Replaces the items; nothing is selected afterwards.
    void setItems(const std::vector<model::CodeItem>& items);
    // Loads every row of a code table (see model::codeList).
    void load(db::Database& db, std::string_view table);

    QString label() const { return currentText().trimmed(); }
    // The code of the current text, empty when the text is not an item.
    QString code() const;
    const QStringList& codes() const { return codes_; }

    // Selects the first item with this label; another text leaves nothing
    // selected (an editable list shows the text itself).
    void selectLabel(const QString& label);
    void selectCode(const QString& code);

private:
    QStringList codes_;
};

} // namespace veltora::ui
