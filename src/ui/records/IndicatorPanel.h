#pragma once
#include "records/Indicators.h"

#include <QWidget>

#include <map>
#include <string>

class QComboBox;
class QLineEdit;

namespace veltora::ui {

// The survey indicator table of the enterprise and depot editors: rows of
// caption, unit and value in three column groups. In the enterprise editor
// every value is a read-only total; in the depot editor most are typed, the
// land, receiving and dispatching totals follow their parts as they are typed,
// the five information systems are "有/无" lists and the warehouse- and
// tank-derived values stay read-only.
class IndicatorPanel : public QWidget {
    Q_OBJECT
public:
    enum class Mode { EnterpriseTotals, DepotEntry };
    explicit IndicatorPanel(Mode mode, QWidget* parent = nullptr);

    // Shows stored values (NULL as an empty field; a flag list "有" for 1).
    void showValues(const records::IndicatorValues& values);
    // Every edit "0", in the depot editor "库区数" 1; the "有/无" lists keep their choice.
    void reset();
    // The depot editor's values by column: texts as typed, flags "1" or "0".
    std::map<std::string, std::string> texts() const;

    QLineEdit* edit(const std::string& column) const;
    QComboBox* flagList(const std::string& column) const;

private:
    void addSumRule(const std::string& total, std::vector<std::string> parts);

    Mode mode_;
    std::map<std::string, QLineEdit*> edits_;
    std::map<std::string, QComboBox*> flags_;
};

} // namespace veltora::ui
