/*
 * Loads rings of map points from a text file and tests whether a point falls inside one of them.
 * Parse checks each line as it goes and keeps the bounding box up to date, which callers can use
 * to draw candidate points before asking Contains.
 */
#include "TCountryOutline.h"

#include "Exception.h"
#include "Format.h"

#include <QFile>

#include <algorithm>
#include <limits>

TCountryOutline TCountryOutline::Load(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Format("Cannot read \"%s\": %s", {aPath, file.errorString()}));
    return Parse(QString::fromLatin1(file.readAll()), aPath);
}

TCountryOutline TCountryOutline::Parse(const QString& aText, const QString& aSourceName) {
    TCountryOutline outline;
    QStringList lines = aText.split(u'\n');
    // The file ends with a line feed straight after its last point line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    int lineNo = 0;
    const auto fail = [&](const char* aWhat) {
        throw Exception(Format("%s: line %d: %s", {aSourceName, lineNo, aWhat}));
    };
    // Started at the opposite extremes, so the first point sets all four bounds.
    outline.FMinX = outline.FMinY = std::numeric_limits<int32_t>::max();
    outline.FMaxX = outline.FMaxY = std::numeric_limits<int32_t>::min();
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString header = lines[i].trimmed();
        lineNo = static_cast<int>(i + 1);
        // From here i points at the first point line, while lineNo keeps the header's 1-based
        // number for the messages.
        ++i;
        if (header.isEmpty())
            fail("empty line");
        bool ok = false;
        const int count = header.toInt(&ok);
        if (!ok || count < 1)
            fail("expected the number of points of a block");
        std::vector<TPoint> ring;
        ring.reserve(count);
        // Both counters advance, so after the block i stands on the next header.
        for (int p = 0; p < count; ++p, ++i) {
            lineNo = static_cast<int>(i + 1);
            if (i >= lines.size())
                fail("the file ends inside a block");
            const QStringList parts = lines[i].trimmed().split(u' ', Qt::SkipEmptyParts);
            bool okX = false, okY = false;
            if (parts.size() != 2)
                fail("expected \"X Y\"");
            const int32_t x = parts[0].toInt(&okX);
            const int32_t y = parts[1].toInt(&okY);
            if (!okX || !okY)
                fail("expected two integers");
            ring.push_back({x, y});
            outline.FMinX = std::min(outline.FMinX, x);
            outline.FMaxX = std::max(outline.FMaxX, x);
            outline.FMinY = std::min(outline.FMinY, y);
            outline.FMaxY = std::max(outline.FMaxY, y);
        }
        outline.FRings.push_back(std::move(ring));
    }
    if (outline.FRings.empty())
        throw Exception(Format("%s: the file holds no outline", {aSourceName}));
    return outline;
}

bool TCountryOutline::Contains(double aX, double aY) const {
    for (const std::vector<TPoint>& ring : FRings) {
        bool inside = false;
        // b trails a by one and starts at the last point, which adds the closing edge. Parse
        // refuses blocks without points, so size() - 1 can't wrap around.
        for (size_t a = 0, b = ring.size() - 1; a < ring.size(); b = a++) {
            const double xa = ring[a].X, ya = ring[a].Y, xb = ring[b].X, yb = ring[b].Y;
            // Counts the edges crossed by a ray from the point towards larger X. For a square from
            // 0 to 10 and point (5, 5), only the edge at X 10 counts, so the point is inside. A
            // horizontal edge fails the first test, which also keeps the division from having a
            // zero divisor.
            if ((ya > aY) != (yb > aY) && aX < (xb - xa) * (aY - ya) / (yb - ya) + xa)
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}
