#!/usr/bin/env python3
# Reads a workbook with openpyxl, an independent xlsx reader, and prints what
# the workbook tests compare as JSON: per sheet its name, direction, merged
# ranges, column widths and every cell with its type, value, style and
# number format.
import json
import sys

import openpyxl


def colour(fill):
    if fill is None or fill.fill_type != "solid" or fill.fgColor is None:
        return None
    return fill.fgColor.rgb if isinstance(fill.fgColor.rgb, str) else None


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None and colour(cell.fill) is None and not cell.font.b:
                    continue
                cells[cell.coordinate] = {
                    "type": cell.data_type,
                    "value": cell.value,
                    "bold": bool(cell.font.b),
                    "italic": bool(cell.font.i),
                    "size": cell.font.sz,
                    "fill": colour(cell.fill),
                    "centred": cell.alignment.horizontal == "center",
                    "format": cell.number_format,
                }
        sheets.append({
            "name": ws.title,
            "rtl": bool(ws.sheet_view.rightToLeft),
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
            "cells": cells,
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
