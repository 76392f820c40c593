"""Prints what a test needs to know of an .xlsx workbook, one fact a line,
fields separated by tabs (newlines and tabs inside values escaped):
  sheet NAME
  cell SHEET REF VALUE NUMBERFORMAT FONTNAME FONTSIZE SHRINK   (SHRINK: 1 when shrunk to fit, else 0)
  merge SHEET RANGE
  image SHEET ROW COL FILE   (row and column from 1; the picture extracted to FILE)
  print SHEET PAPER ORIENTATION FIT_WIDTH FIT_HEIGHT TITLE_ROWS AREA   (print setup; "-" when unset)
  pages SHEET SCALE LEFT RIGHT TOP BOTTOM BREAKS   (scale in per cent, margins in inches, the
        rows a manual page break falls below, comma-separated, "-" when none)
  sizes SHEET COLUMN_PIXELS ROW_POINTS   (widths of columns A.. and heights of rows 1.. up to the
        last used, comma-separated, as a spreadsheet program lays them out)
usage: xlsx_dump.py WORKBOOK [IMAGE_DIR]"""
import os
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
}


def esc(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def rels(archive, part):
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    if path not in archive.namelist():
        return {}
    root = ET.fromstring(archive.read(path))
    return {r.get("Id"): posixpath.normpath(posixpath.join(folder, r.get("Target")))
            for r in root.findall("rel:Relationship", NS)}


def images(path, out_dir):
    archive = zipfile.ZipFile(path)
    book = ET.fromstring(archive.read("xl/workbook.xml"))
    book_rels = rels(archive, "xl/workbook.xml")
    count = 0
    for sheet in book.find("m:sheets", NS):
        part = book_rels[sheet.get("{%s}id" % NS["r"])]
        sheet_rels = rels(archive, part)
        for drawing in ET.fromstring(archive.read(part)).findall("m:drawing", NS):
            dpart = sheet_rels[drawing.get("{%s}id" % NS["r"])]
            drels = rels(archive, dpart)
            for anchor in ET.fromstring(archive.read(dpart)):
                start = anchor.find("xdr:from", NS)
                blip = anchor.find(".//a:blip", NS)
                if start is None or blip is None:
                    continue
                row = int(start.find("xdr:row", NS).text) + 1
                col = int(start.find("xdr:col", NS).text) + 1
                count += 1
                target = os.path.join(out_dir, "picture%d%s" % (count, posixpath.splitext(dpart)[1] or ".png"))
                with open(target, "wb") as f:
                    f.write(archive.read(drels[blip.get("{%s}embed" % NS["r"])]))
                print("image", esc(sheet.get("name")), row, col, target, sep="\t")


def column_pixels(ws):
    """Pixel widths of columns A to the last used: 7 pixels a character of the
    stored width (which includes the padding), 64 for a column of default width."""
    widths = {}
    for dim in ws.column_dimensions.values():
        if dim.width:
            for c in range(dim.min, dim.max + 1):
                widths[c] = int(dim.width * 7 + 0.5)
    return [widths.get(c, 64) for c in range(1, ws.max_column + 1)]


def row_points(ws):
    default = ws.sheet_format.defaultRowHeight or 15
    heights = []
    for r in range(1, ws.max_row + 1):
        dim = ws.row_dimensions.get(r)
        heights.append(dim.height if dim is not None and dim.height else default)
    return heights


def main():
    path = sys.argv[1]
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet", esc(ws.title), sep="\t")
    for ws in book.worksheets:
        for rng in ws.merged_cells.ranges:
            print("merge", esc(ws.title), rng.coord, sep="\t")
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print("cell", esc(ws.title), cell.coordinate, esc(cell.value), esc(cell.number_format),
                          esc(cell.font.name or ""), cell.font.sz or 0, int(bool(cell.alignment.shrink_to_fit)),
                          sep="\t")
    for ws in book.worksheets:
        setup = ws.page_setup
        fits = ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage
        area = ws.print_area
        if isinstance(area, (list, tuple)):
            area = ",".join(area)
        # fitToWidth and fitToHeight default to 1 when the file leaves them out
        print("print", esc(ws.title), setup.paperSize or "-", setup.orientation or "-",
              (setup.fitToWidth if setup.fitToWidth is not None else 1) if fits else "-",
              (setup.fitToHeight if setup.fitToHeight is not None else 1) if fits else "-",
              ws.print_title_rows or "-", area or "-", sep="\t")
    for ws in book.worksheets:
        m = ws.page_margins
        breaks = ",".join(str(b.id) for b in ws.row_breaks.brk) or "-"
        print("pages", esc(ws.title), ws.page_setup.scale or 100, m.left, m.right, m.top, m.bottom, breaks, sep="\t")
        print("sizes", esc(ws.title), ",".join(str(p) for p in column_pixels(ws)),
              ",".join(str(h) for h in row_points(ws)), sep="\t")
    if len(sys.argv) > 2:
        images(path, sys.argv[2])


main()
