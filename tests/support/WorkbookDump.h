/*
 * Reads an xlsx workbook back for test assertions by running a Python script and parsing its text
 * output. The script prints one record per line as tab-separated fields, the first naming the
 * kind: sheet, cell, merge, print, pages, sizes or image. read() turns each record into the
 * matching map or list, passing every field through unescape and comma lists through numbers.
 * decodeQr likewise runs zbarimg on a picture and returns what it prints.
 */
#pragma once
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltora::test {

// A workbook read back through python3-openpyxl (xlsx_dump.py beside this file).
struct WorkbookDump {
    struct Cell {
        std::string value;
        std::string numberFormat;
        std::string fontName;
        double fontSize = 0;
        bool shrinkToFit = false;
    };
    struct Image {
        std::string sheet;
        int row = 0, column = 0;
        std::filesystem::path file;
    };
    // How a sheet prints, as openpyxl reads it back; "-" where unset.
    struct Print {
        std::string paper, orientation, fitWidth, fitHeight, titleRows, area;
    };
    // How a sheet's pages are cut and how large its cells are.
    struct Pages {
        int scale = 100;                           // per cent
        double left = 0, right = 0, top = 0, bottom = 0; // margins, inches
        std::vector<int> rowBreaks;                // a page ends below each of these rows (from 1)
        std::vector<int> columnPixels;             // columns A.. to the last used
        std::vector<double> rowPoints;             // rows 1.. to the last used
    };
    std::vector<std::string> sheets;
    std::map<std::string, std::map<std::string, Cell>> cells; // sheet → "B3" → cell
    std::map<std::string, std::vector<std::string>> merges;  // sheet → "A1:N1"
    std::vector<Image> images;
    std::map<std::string, Print> prints; // sheet → print setup
    std::map<std::string, Pages> pages;  // sheet → page geometry

    // The value of a cell, "" when empty; `present` tells absent from "".
    std::string value(const std::string& sheet, const std::string& ref) const
    {
        auto s = cells.find(sheet);
        if (s == cells.end())
            return {};
        auto c = s->second.find(ref);
        return c == s->second.end() ? std::string() : c->second.value;
    }
    bool present(const std::string& sheet, const std::string& ref) const
    {
        auto s = cells.find(sheet);
        return s != cells.end() && s->second.count(ref) > 0;
    }

    static std::string unescape(const std::string& text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\' || i + 1 == text.size()) {
                out += text[i];
                continue;
            }
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        return out;
    }

    // The items of a comma-separated list ("-" or "" for none).
    static std::vector<std::string> numbers(const std::string& list)
    {
        std::vector<std::string> items;
        if (list == "-" || list.empty())
            return items;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = list.find(',', start);
            // At the last item comma is npos, and substr clamps the oversized length to the end.
            // E.g. "3,17" gives "3" then "17", and "1,,2" gives an empty middle item.
            items.push_back(list.substr(start, comma - start));
            if (comma == std::string::npos)
                return items;
            start = comma + 1;
        }
    }

    static WorkbookDump read(const std::filesystem::path& workbook, const std::filesystem::path& imageDir = {})
    {
        const auto script = std::filesystem::path(VELTORA_TEST_SOURCE_DIR) / "support" / "xlsx_dump.py";
        // The paths are wrapped in single quotes for the shell that popen runs.
        std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "'";
        if (!imageDir.empty())
            command += " '" + imageDir.string() + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe)
            throw std::runtime_error("cannot run " + command);
        std::string output;
        char buffer[65536];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
            output.append(buffer, n);
        // The pipe is released before pclose so the unique_ptr does not close it again; a non-zero
        // exit of the script throws.
        if (pclose(pipe.release()) != 0)
            throw std::runtime_error("reading the workbook failed: " + command);
        WorkbookDump dump;
        std::size_t start = 0;
        while (start < output.size()) {
            std::size_t end = output.find('\n', start);
            if (end == std::string::npos)
                end = output.size();
            std::vector<std::string> f;
            std::size_t p = start;
            while (true) {
                std::size_t tab = output.find('\t', p);
                // The last field of a line runs to its newline, or to the end of output; tabs
                // beyond that belong to later lines.
                if (tab == std::string::npos || tab > end) {
                    f.push_back(unescape(output.substr(p, end - p)));
                    break;
                }
                f.push_back(unescape(output.substr(p, tab - p)));
                p = tab + 1;
            }
            // Skips the newline; after the last line, start passes the end and the loop stops.
            start = end + 1;
            // A line of an unknown kind is ignored, including an empty line, whose only field is
            // "". Missing fields throw std::out_of_range from at(), and bad numbers throw from
            // stod or stoi.
            if (f[0] == "sheet")
                dump.sheets.push_back(f.at(1));
            else if (f[0] == "cell")
                dump.cells[f.at(1)][f.at(2)] = {f.at(3), f.at(4), f.at(5), std::stod(f.at(6)), f.at(7) == "1"};
            else if (f[0] == "merge")
                dump.merges[f.at(1)].push_back(f.at(2));
            else if (f[0] == "print")
                dump.prints[f.at(1)] = {f.at(2), f.at(3), f.at(4), f.at(5), f.at(6), f.at(7)};
            else if (f[0] == "pages") {
                // pages and sizes records fill the same Pages of a sheet; whichever comes first
                // creates it with the defaults.
                Pages& p = dump.pages[f.at(1)];
                p.scale = std::stoi(f.at(2));
                p.left = std::stod(f.at(3));
                p.right = std::stod(f.at(4));
                p.top = std::stod(f.at(5));
                p.bottom = std::stod(f.at(6));
                for (const auto& b : numbers(f.at(7)))
                    p.rowBreaks.push_back(std::stoi(b));
            } else if (f[0] == "sizes") {
                Pages& p = dump.pages[f.at(1)];
                for (const auto& w : numbers(f.at(2)))
                    p.columnPixels.push_back(std::stoi(w));
                for (const auto& h : numbers(f.at(3)))
                    p.rowPoints.push_back(std::stod(h));
            } else if (f[0] == "image")
                dump.images.push_back({f.at(1), std::stoi(f.at(2)), std::stoi(f.at(3)), f.at(4)});
        }
        return dump;
    }
};

// Decodes the one QR symbol of a picture with zbarimg; the raw bytes.
inline std::string decodeQr(const std::filesystem::path& picture)
{
    const std::string command = "zbarimg --raw -q -Sbinary '" + picture.string() + "'";
    // --raw prints only the decoded data, without a symbol-type prefix; the unique_ptr's pclose
    // drops zbarimg's exit status.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, n);
    if (!output.empty() && output.back() == '\n') // zbarimg ends each symbol with a newline
        output.pop_back();
    return output;
}

} // namespace veltora::test
