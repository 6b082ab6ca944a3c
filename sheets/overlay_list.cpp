#include "sheets/overlay_list.h"

#include <cstring>

#include "platform/module_state.h"

namespace qelt {

std::vector<OverlayDefinition> OverlayDefinitionsOf(SheetContext* c) {
    std::vector<OverlayDefinition> out;
    if (!c || !c->overlayList)
        return out;
    RecordListBegin(c->overlayList);
    while (void* record = RecordListNext(c->overlayList))
        out.push_back(*static_cast<const OverlayDefinition*>(record));
    return out;
}

bool SetOverlayDefinitions(SheetContext* c, const std::vector<OverlayDefinition>& definitions) {
    if (!c)
        return false;
    c->overlayList = &c->overlays;
    RecordListInit(&c->overlays, sizeof(OverlayDefinition));
    for (const OverlayDefinition& d : definitions) {
        HGLOBAL block = RecordListAdd(&c->overlays);
        if (!block)
            return false;
        auto* record = static_cast<OverlayDefinition*>(::GlobalLock(block));
        if (!record)
            return false;
        // The links are the list's own.
        std::memcpy(&record->id, &d.id, sizeof d - offsetof(OverlayDefinition, id));
        ::GlobalUnlock(block);
    }
    return true;
}

int LoadOverlayDefinitions(SheetContext* c) {
    return SetOverlayDefinitions(c, ReadOverlayDefinitions(Module().userIniPath)) ? 0 : 1;
}

bool SaveOverlayDefinitions(SheetContext* c) {
    return WriteOverlayDefinitions(Module().userIniPath, OverlayDefinitionsOf(c));
}

}  // namespace qelt
