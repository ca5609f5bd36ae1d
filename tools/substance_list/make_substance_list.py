#!/usr/bin/env python3
"""Writes the substance list PDF shipped beside the program from the reference data of the template
database: per substance the Dutch and English name, the CAS number, the product group and the
authorisation. Plain PDF 1.4 with the standard Helvetica font, no libraries needed."""

import csv
import sys

PAGE_W, PAGE_H = 842, 595  # A4 landscape, points
MARGIN = 36
LINE = 11
COLUMNS = [("Naam (NL)", 0), ("Name (EN)", 170), ("CAS", 340), ("Productgroep / product group", 420),
           ("Gewasbescherming", 580), ("Biocide", 660), ("Toegelaten tot / until", 720)]


def pdf_text(value):
    data = value.encode("cp1252", errors="replace").decode("latin-1")
    return data.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def clip(value, width):
    # Helvetica 8 pt averages about 4.2 points per character.
    limit = max(4, int(width / 4.2))
    return value if len(value) <= limit else value[: limit - 1] + "."


def main(reference_folder, output):
    groups = {}
    with open(f"{reference_folder}/productgroep.csv", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            groups[row["PRODUCTGROEPCODE"]] = row["OMSCHRIJVINGNL"] + " / " + row["OMSCHRIJVINGUK"]
    with open(f"{reference_folder}/stof.csv", encoding="utf-8") as f:
        substances = sorted(csv.DictReader(f), key=lambda r: r["NAAMNL"].lower())

    rows_per_page = int((PAGE_H - 2 * MARGIN - 40) / LINE)
    pages = [substances[i:i + rows_per_page] for i in range(0, len(substances), rows_per_page)] or [[]]
    streams = []
    for number, page in enumerate(pages, start=1):
        lines = ["BT /F2 12 Tf %d %d Td (%s) Tj ET" % (MARGIN, PAGE_H - MARGIN,
                 pdf_text("Freatica - Stoffenlijst / Substance list (%d/%d)" % (number, len(pages))))]
        y = PAGE_H - MARGIN - 24
        for title, x in COLUMNS:
            lines.append("BT /F2 8 Tf %d %d Td (%s) Tj ET" % (MARGIN + x, y, pdf_text(title)))
        for row in page:
            y -= LINE
            values = [row["NAAMNL"], row["NAAMUK"], row["CASNR"], groups.get(row["PRODUCTGROEPCODE"], ""),
                      row["TOELATINGGEWASBESCHERMING"], row["TOELATINGBIOCIDE"], row["TOELATINGEINDDATUM2"]]
            for (title, x), value, next_x in zip(COLUMNS, values, [c[1] for c in COLUMNS[1:]] + [PAGE_W - 2 * MARGIN]):
                lines.append("BT /F1 8 Tf %d %d Td (%s) Tj ET" % (MARGIN + x, y, pdf_text(clip(value, next_x - x - 6))))
        streams.append("\n".join(lines).encode("latin-1"))

    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"]
    kids = []
    for stream in streams:
        objects.append(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        content = len(objects)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                       b"/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>" % (PAGE_W, PAGE_H, content))
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))

    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(output, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
