#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The land outline of the map layer file (blocks of "n" followed by n lines "X Y", each block a closed
// ring): answers whether an RD point lies on land.
class TCountryOutline {
public:
    struct TPoint {
        int32_t X;
        int32_t Y;
    };

    // Raises Exception naming the file and line when the file is missing or breaks the layer format.
    static TCountryOutline Load(const QString& aPath);
    static TCountryOutline Parse(const QString& aText, const QString& aSourceName);

    // Inside any ring (even-odd rule per ring); the rings of the file do not nest.
    bool Contains(double aX, double aY) const;

    int32_t MinX() const { return FMinX; }
    int32_t MaxX() const { return FMaxX; }
    int32_t MinY() const { return FMinY; }
    int32_t MaxY() const { return FMaxY; }
    size_t RingCount() const { return FRings.size(); }

private:
    std::vector<std::vector<TPoint>> FRings;
    int32_t FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
};
