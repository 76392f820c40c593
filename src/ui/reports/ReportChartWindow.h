#pragma once
#include "reports/ReportGrid.h"

#include <QDialog>

class QChartView;
class QListWidget;
class QPushButton;

namespace veltora::ui {

class Prompter;

// "图表": the table as a bar chart, one bar group per result row (the 总计
// row and the heading row left out), the measure columns the user ticks as
// series — at first those of the first column's unit; the chart's title
// carries the table's title, its summary unit and the unit of the series
// shown, the value axis the unit; "保存图片" saves the chart as PNG.
class ReportChartWindow : public QDialog {
    Q_OBJECT
public:
    // `pictureName`: the name "保存图片" proposes, without ".png".
    ReportChartWindow(const reports::ReportGrid& grid, QString pictureName, Prompter& prompter,
                      QWidget* parent = nullptr);

    // The heading of grid column `column`, group and sub-heading joined.
    static QString columnHeading(const reports::ReportDefinition& definition, int column);
    // The unit of the table's columns of a kind, from its unit text.
    static QString unitOf(const reports::ReportDefinition& definition, reports::ValueKind kind);

private slots:
    void rebuild();
    void saveImage();

private:
    reports::ReportGrid grid_;
    QString pictureName_;
    Prompter& prompter_;
    QChartView* view_ = nullptr;
    QListWidget* columns_ = nullptr;
};

} // namespace veltora::ui
