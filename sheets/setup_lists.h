// The lists and pictures of the Setup tab as plain data: what each drop-down list shows, which
// entry is selected, and which printer picture and tray regions go with the installed options.
// The page fills its controls from these; tests read them without a window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_info.h"
#include "model/settings_record.h"
#include "sheets/dialog_values.h"

namespace qelt {

using ListEntry = ListItem;

// The entries of a list and the position to select (-1: none, the record holds a value the list
// does not offer).
struct ListContents {
    std::vector<ListEntry> entries;
    int selected = -1;
};

// Paper list (112). A paper is acceptable when the model offers it (with a finisher installed:
// only papers carrying one of the finisher-tray flags 0x000E0000) or when it is a user-defined
// paper of the store; an unacceptable paper is replaced by the model's default paper with its
// table size. Returns true when the record was changed.
bool ReplaceUnacceptablePaper(const ModelEntry& model, bool finisherInstalled, SettingsRecord* record);
ListContents BuildPaperList(const ModelEntry& model,
                            const SettingsRecord& record,
                            bool finisherInstalled,
                            HMODULE stringModule);

// Source list (114): item data = position in the model's source table, or 256 + n for entry n
// of its paper-type list. Optional trays appear only as far as SourceOption installs them.
ListContents BuildSourceList(const ModelInfo& info, const SettingsRecord& record, HMODULE stringModule);
// The source id behind an item of the source list; 0 for data the model does not know.
int SourceIdOfItem(const ModelInfo& info, LPARAM data);

// Media list (116) with the three display switches of "MediaTypeCustom" (0x1 custom media type
// 18, 0x2 special media 16, 0x4 special media 17): item data = position in the filtered list.
struct MediaList {
    std::vector<int> rows;     // positions in the model's media list
    int defaultPosition = -1;  // of the model's default media, in rows
};
MediaList FilterMedia(const ModelEntry& model, int switches);
int ReadMediaSwitches();  // from the user INI file
ListContents BuildMediaList(const ModelEntry& model,
                            const MediaList& media,
                            const SettingsRecord& record,
                            HMODULE stringModule);

// Layout list (121): normal, two and four pages per sheet (items 0, 3, 4).
ListContents BuildLayoutList(const SettingsRecord& record, HMODULE stringModule);
// Turns a layout item (0, or 3 to 8) into the record's layout fields; false for other items.
bool ApplyLayoutItem(int item, SettingsRecord* record);
// Whether the paper lets the page choose a layout (not for custom, free and user-defined sizes).
bool PaperAllowsLayout(int paperId);

// Two-sided list (131); items 1 off, 2/3 without a duplex unit, 4/5 automatic and 6/7 manual.
ListContents BuildDuplexList(const SettingsRecord& record, HMODULE stringModule);
// dmDuplex of an item of the list.
int DuplexOfItem(int item);
// The binding edge follows the duplex edge: long edge moves 18/20 to 17, short edge 17/19 to 18.
void KeepBindingEdge(SettingsRecord* record);

}  // namespace qelt
