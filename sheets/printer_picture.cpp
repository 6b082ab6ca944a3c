/*
 * Picks the bitmap that shows a printer model with its installed trays, and works out the
 * clickable areas on it. ChoosePrinterPicture goes from the model id and option bits to a bitmap
 * id and a region count. ContentOfPicture goes the other way, from a bitmap id to what is drawn,
 * and TrayRegions turns that content into polygons, which MakeTrayRegions turns into GDI handles.
 * The two directions share no table, so a bitmap id added or moved in one must be matched in the
 * other, or the areas no longer fit the picture.
 */
#include "sheets/printer_picture.h"

#include "model/master_tables.h"
#include "model/paper_tables.h"

namespace qelt {
namespace {

bool InRange(int v, int low, int high) {
    return v >= low && v <= high;
}

// A picture of a row of the table whose bitmap is a base plus offsets.
PrinterPicture Offset(int base, int step, int open, int regions) {
    return {base + step + open, regions};
}

}  // namespace

// The option bits T: SourceOption (its low three bits count the optional trays, 0x0100 the
// feeder), with 0x0008 for the manual feed chosen on a printer without the feeder.
PrinterPicture ChoosePrinterPicture(const ModelInfo& info, const SettingsRecord& record) {
    int t = static_cast<uint16_t>(record.priv.SourceOption);
    int source = record.dm.dmDefaultSource;
    if (!(t & 0x0100) && (source == kSourceManual || source == kSourceMpt))
        t |= 0x0008;
    bool finisher = record.priv.DeviceOption & 0x01;
    bool feeder = record.priv.DeviceOption & 0x40;
    int open = (t & 0x0008) ? 1 : 0;
    int id = info.wModelID;
    PrinterPicture picture;
    bool lastRow = false;
    if (id == 0) {
        static constexpr int kT[] = {0, 1, 2, 8, 9, 10};
        static constexpr int kRegions[] = {2, 3, 4, 2, 3, 4};
        // Option bits that match no entry of kT, such as any value with 0x0100, keep this first
        // picture. For t = 9 the entry at i = 4 matches and gives bitmap 325 with 3 regions.
        picture = {321, 2};
        for (int i = 0; i < 6; ++i)
            if (t == kT[i])
                picture = {321 + i, kRegions[i]};
    } else if (id == 32 || id == 33 || id == 34 || id == 35) {
        int base = id == 34 ? 410 : id == 35 ? 420 : 82;
        // These models have an opened manual feed only in base + 4, with one tray and no feeder;
        // with the feeder or a second tray the open state does not change the picture.
        bool feederTray = t & 0x0100;
        if (!(t & 0x0001))
            picture = feederTray ? PrinterPicture{base + 2, 3}
                      : open     ? PrinterPicture{base + 4, 2}
                                 : PrinterPicture{base, 2};
        else
            picture = feederTray ? PrinterPicture{base + 3, 4} : PrinterPicture{base + 1, 3};
    } else if (int base = id == 37                                         ? 425
                          : InRange(id, 38, 40)                            ? 429
                          : id == 41                                       ? 433
                          : id == 42                                       ? 437
                          : id == 43                                       ? 441
                          : (id == 44 || id == 52 || id == 55 || id == 56) ? 445
                          : (id == 45 || id == 53 || id == 54 || id == 57) ? 449
                          : id == 62                                       ? 612
                          : id == 63                                       ? 616
                                                                           : 0) {
        // Two bitmaps per tray count, closed then open. Model 42 with t = 0x0009 gives 437 + 2 + 1
        // = 440 and 3 regions; ContentOfPicture(440) finds k = 3, so two trays and an open manual
        // feed.
        picture = Offset(base, 2 * (t & 0x0001), open, 2 + (t & 0x0001));
    } else if (InRange(id, 46, 51) || InRange(id, 58, 60)) {
        int m = (t & 0x0002) ? 2 : (t & 0x0001) ? 1 : 0;
        picture = Offset(InRange(id, 46, 51) ? 453 : 459, 2 * m, open, 2 + m);
    } else if (id == 61) {
        // Adding 1 carries 3 into bit 0x0004, so the low bits 3 to 6 all give m = 3, while 7
        // carries past that bit and gives 2.
        int m = ((t + 1) & 0x0004) ? 3 : (t & 0x0002) ? 2 : (t & 0x0001) ? 1 : 0;
        picture = Offset(600, 2 * m, open, 2 + m);
        // The feeder changes only the bitmap here, not the count: pictures 608 to 611 draw it
        // without a region of its own.
        if (feeder && m == 1)
            picture.bitmapId = 608 + open;
        else if (feeder && m == 2)
            picture.bitmapId = 610 + open;
    } else {
        lastRow = true;
        struct Row {
            int t, bitmap, withFinisher;
        };
        static constexpr Row kRows[] = {{0, 301, 301}, {1, 302, 307}, {2, 303, 303},  {3, 304, 308},  {4, 305, 306},
                                        {8, 311, 311}, {9, 312, 317}, {10, 313, 313}, {11, 314, 318}, {12, 315, 316}};
        picture = {300, 2};
        for (const Row& row : kRows)
            if (t == row.t)
                picture = {finisher ? row.withFinisher : row.bitmap, 2 + (t & 0x0007)};
    }
    // The automatic source is a region of its own, first in the list; a model with it but without
    // the manual feed loses the manual feed's region instead.
    bool hasAuto = SourceIndexOfId(info, kSourceAuto) >= 0;
    bool hasManual = SourceIndexOfId(info, kSourceManual) >= 0;
    // Without a manual feed in the source list the count stays one short of the polygons, and
    // TrayRegions then cuts the last one, which is the manual feed.
    if (hasAuto && !(lastRow && !hasManual))
        ++picture.regions;
    return picture;
}

PictureContent ContentOfPicture(int id) {
    PictureContent c;
    auto family = [&](int base, int count) { return id >= base && id < base + count; };
    if (id == 300) {
    } else if (InRange(id, 301, 318)) {
        static constexpr int kTrays[] = {1, 2, 3, 4, 5, 5, 2, 4, 0, 0, 1, 2, 3, 4, 5, 5, 2, 4};
        c.trays = kTrays[id - 301];
        c.manualOpen = id >= 311;
        c.finisher = (id >= 306 && id <= 308) || id >= 316;
    } else if (InRange(id, 321, 326)) {
        c.trays = 1 + (id - 321) % 3;
        c.manualOpen = id >= 324;
    } else if (family(82, 5) || family(410, 5) || family(420, 5)) {
        int k = id - (family(82, 5) ? 82 : family(410, 5) ? 410 : 420);
        c.trays = (k == 1 || k == 3) ? 2 : 1;
        c.feeder = c.feederRegion = (k == 2 || k == 3);
        c.manualOpen = k == 4;
    } else if (family(425, 28) || family(612, 8)) {
        // Both ranges are runs of four bitmaps per model group, in the order that Offset builds:
        // one tray closed, one tray open, two trays closed, two trays open.
        int k = (id - (family(612, 8) ? 612 : 425)) % 4;
        c.trays = k >= 2 ? 2 : 1;
        c.manualOpen = k % 2;
    } else if (family(453, 12)) {
        int k = (id - 453) % 6;
        c.trays = 1 + k / 2;
        c.manualOpen = k % 2;
    } else if (family(600, 12)) {
        int k = id - 600;
        c.trays = k < 8 ? 1 + k / 2 : k < 10 ? 2 : 3;
        c.feeder = k >= 8;
        c.manualOpen = k % 2;
    }
    return c;
}

std::vector<std::vector<POINT>> TrayRegions(int bitmapId, bool autoRegion, int count) {
    PictureContent c = ContentOfPicture(bitmapId);
    auto rect = [](LONG l, LONG t, LONG r, LONG b) { return std::vector<POINT>{{l, t}, {r, t}, {r, b}, {l, b}}; };
    std::vector<std::vector<POINT>> regions;
    if (autoRegion)
        regions.push_back(rect(24, 4, 96, 30));
    // Each cassette is 7 pixels high with a gap of 2; a fifth one ends at 39 + 36 = 75, still
    // inside the picture height of 80.
    for (int k = 0; k < c.trays; ++k)
        regions.push_back(rect(26, 32 + 9 * k, 94, 39 + 9 * k));
    if (c.feederRegion)
        regions.push_back(rect(2, 32, 22, 66));
    if (c.manualOpen)
        regions.push_back({{96, 16}, {118, 10}, {118, 22}, {96, 24}});
    else
        regions.push_back({{96, 16}, {112, 13}, {112, 19}, {96, 22}});
    // A negative count means no limit. Cutting from the end keeps the remaining regions in step
    // with the source list.
    if (count >= 0 && static_cast<size_t>(count) < regions.size())
        regions.resize(static_cast<size_t>(count));
    return regions;
}

std::vector<HRGN> MakeTrayRegions(int bitmapId, bool autoRegion, int count) {
    std::vector<HRGN> handles;
    // A failed CreatePolygonRgn leaves a null handle in its place, so handle i still belongs to
    // polygon i.
    for (const std::vector<POINT>& polygon : TrayRegions(bitmapId, autoRegion, count))
        handles.push_back(CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), WINDING));
    return handles;
}

}  // namespace qelt
