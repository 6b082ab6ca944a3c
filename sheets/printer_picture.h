// The printer picture of the Setup tab (control 150): which bitmap of the dialog module shows the
// printer with its installed trays, and the clickable tray regions on it. The pictures are drawn
// by scripts/gen_setup_pictures.py from the same contents and coordinates.
#pragma once

#include <windows.h>

#include <vector>

#include "model/model_info.h"
#include "model/settings_record.h"

namespace qelt {

struct PrinterPicture {
    int bitmapId = 0;
    int regions = 0;  // tray regions, in the order of the source list
};

// The picture for the model and the record's installed options and source.
PrinterPicture ChoosePrinterPicture(const ModelInfo& info, const SettingsRecord& record);

// What a printer picture shows.
struct PictureContent {
    int trays = 1;              // cassettes below the printer: tray 1 and the optional trays
    bool feeder = false;        // the large-capacity feeder beside them
    bool feederRegion = false;  // and whether it is a clickable region
    bool manualOpen = false;    // the manual feed tray drawn opened
    bool finisher = false;
};
PictureContent ContentOfPicture(int bitmapId);

constexpr int kPrinterPictureWidth = 120;
constexpr int kPrinterPictureHeight = 80;

// The tray regions of a picture as polygons in its pixel coordinates, in the order of the source
// list: the whole printer first for the automatic source, then the cassettes, the feeder and the
// manual feed; at most count regions.
std::vector<std::vector<POINT>> TrayRegions(int bitmapId, bool autoRegion, int count);

// Region handles (winding fill) for control 150; the caller deletes them.
std::vector<HRGN> MakeTrayRegions(int bitmapId, bool autoRegion, int count);

}  // namespace qelt
