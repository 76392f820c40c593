/*
 * Builds the indicator glossary page from the survey schema and writes it into a documentation
 * folder. indicatorGlossaryHtml walks db::surveyTables in order. It gives each table a heading and
 * a header row, then one row per captioned column. Every piece of schema text goes through escaped
 * before it enters the markup, and entryRule turns a column's kind and length limit into the rule
 * a reader sees. writeGeneratedHelpPages puts the finished page on disk through
 * writeFileAtomically.
 */
#include "shell/HelpPages.h"
#include "base/AtomicFile.h"
#include "db/Schema.h"

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    // Each character is replaced at most once, so the '&' of an entity just added is never escaped
    // again; all other bytes, including those of multibyte UTF-8 characters, pass through
    // unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

const char* tableTitle(std::string_view table)
{
    if (table == "tz_qiye") return "企业基本情况";
    if (table == "tz_kudian") return "库点（库区）";
    if (table == "tz_cangfang") return "仓房";
    if (table == "tz_aojian") return "廒间";
    if (table == "tz_huowei") return "货位";
    if (table == "tz_youguan") return "油罐";
    // Any other table name gets an empty title, so its heading shows only the code name.
    return "";
}

std::string entryRule(const db::Column& column)
{
    using K = db::ColumnKind;
    std::string rule;
    switch (column.kind) {
    case K::Code:
        // Code columns return here so their limit is worded in digits; every other kind words the
        // same maxLength in bytes, e.g. a Text column with maxLength 20 gives 文字 plus the 20-byte
        // note, while a Code column with 6 gives only the 6-digit wording.
        return column.maxLength > 0 ? "数字代码，最多 " + std::to_string(column.maxLength) + " 位" : "数字代码";
    case K::Whole: rule = "整数"; break;
    case K::Decimal: rule = "数值，可带小数"; break;
    case K::Flag: rule = "是/否"; break;
    case K::DateTime: rule = "日期时间"; break;
    case K::Path: rule = "照片文件"; break;
    case K::Text:
    case K::Open: rule = "文字"; break;
    }
    // A maxLength of zero or below adds no limit to the rule.
    if (column.maxLength > 0)
        rule += "，最多 " + std::to_string(column.maxLength) + " 个字节（一个汉字占两个字节）";
    return rule;
}

} // namespace

std::string indicatorGlossaryHtml()
{
    std::string html = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Veltora 指标解释</title>
<style>
body { font-family: sans-serif; margin: 2em auto; max-width: 60em; line-height: 1.5; }
table { border-collapse: collapse; width: 100%; margin-bottom: 2em; }
th, td { border: 1px solid #999; padding: 0.25em 0.5em; text-align: left; }
th { background: #e8eef5; }
code { color: #444; }
</style>
</head>
<body>
<h1>Veltora 指标解释</h1>
<p>本页列出调查表中的全部指标：名称、计量单位、数据库中的字段名和录入规则。
企业、库点、仓房、廒间、货位和油罐逐级登记，下级记录带有上级的全部编码。</p>
)";
    for (const auto& table : db::surveyTables()) {
        html += "<h2>" + escaped(tableTitle(table.name)) + " <code>" + escaped(table.name) + "</code></h2>\n";
        html += "<table>\n<tr><th>指标</th><th>计量单位</th><th>字段</th><th>录入规则</th></tr>\n";
        for (const auto& column : table.columns) {
            // A column with an empty caption gets no row, though its table still gets its heading
            // and header row.
            if (column.caption.empty())
                continue;
            html += "<tr><td>" + escaped(column.caption) + "</td><td>" + escaped(column.unit) + "</td><td><code>" +
                    escaped(column.name) + "</code></td><td>" + escaped(entryRule(column)) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

void writeGeneratedHelpPages(const fs::path& docDir)
{
    // The folder is created first because writeFileAtomically writes into docDir.
    fs::create_directories(docDir);
    writeFileAtomically(docDir / "指标解释.html", indicatorGlossaryHtml());
}

} // namespace veltora::shell
