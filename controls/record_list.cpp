/*
 * Keeps a doubly linked list whose links are movable-memory handles, so a block has to be locked
 * before its links can be touched. Iterations form a stack of cursors on the list, and stepping or
 * ending acts on the top one. A cursor keeps its current record locked and remembers the one to
 * come, so adding and removing walk the whole stack to correct it. Initialising comes first, since
 * it sets the block size of the records.
 */
#include "controls/record_list.h"

#include <utility>

namespace qelt {
namespace {

RecordLink ReadLink(HGLOBAL record) {
    // A failed lock leaves both links null, which callers take for the end of the list.
    RecordLink link = {};
    if (auto* p = static_cast<RecordLink*>(GlobalLock(record))) {
        link = *p;
        GlobalUnlock(record);
    }
    return link;
}

void WriteLink(HGLOBAL record, bool next, HGLOBAL value) {
    if (!record)
        return;
    if (auto* p = static_cast<RecordLink*>(GlobalLock(record))) {
        (next ? p->next : p->previous) = value;
        GlobalUnlock(record);
    }
}

void Release(RecordCursor* cursor) {
    if (cursor->current && cursor->locked)
        GlobalUnlock(cursor->current);
    cursor->current = nullptr;
    cursor->locked = nullptr;
}

bool Holds(const RecordList& list, HGLOBAL record) {
    for (HGLOBAL h = list.first; h; h = ReadLink(h).next)
        if (h == record)
            return true;
    return false;
}

}  // namespace

void RecordListInit(RecordList* list, uint32_t elementSize) {
    RecordListClear(list);
    // A request for 4 bytes becomes 16, one for 40 stays 40.
    list->elementSize = elementSize < sizeof(RecordLink) ? sizeof(RecordLink) : elementSize;
}

HGLOBAL RecordListAdd(RecordList* list) {
    HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, list->elementSize);
    if (!record)
        return nullptr;
    WriteLink(record, false, list->last);
    // On an empty list the last handle is null and WriteLink ignores it.
    WriteLink(list->last, true, record);
    if (!list->first)
        list->first = record;
    list->last = record;
    ++list->count;
    list->lastAdded = record;
    // Iterations that had reached the end continue with the new record.
    for (RecordCursor* c = list->cursor.get(); c; c = c->below.get())
        if (!c->upcoming && c->current && ReadLink(c->current).next == record)
            c->upcoming = record;
    return record;
}

bool RecordListRemove(RecordList* list, HGLOBAL record) {
    if (!record || !Holds(*list, record))
        return false;
    // Copied before the block is freed, because both the cursors and the neighbours need it.
    const RecordLink link = ReadLink(record);
    for (RecordCursor* c = list->cursor.get(); c; c = c->below.get()) {
        // Nested cursors may each hold a lock on this record, so every one lets go before the
        // block is freed.
        if (c->current == record)
            Release(c);
        if (c->upcoming == record)
            c->upcoming = link.next;
    }
    if (link.previous)
        WriteLink(link.previous, true, link.next);
    else
        list->first = link.next;
    if (link.next)
        WriteLink(link.next, false, link.previous);
    else
        list->last = link.previous;
    if (list->lastAdded == record)
        list->lastAdded = nullptr;
    GlobalFree(record);
    --list->count;
    return true;
}

void RecordListClear(RecordList* list) {
    while (list->cursor)
        RecordListEnd(list);
    for (HGLOBAL h = list->first; h;) {
        HGLOBAL next = ReadLink(h).next;
        GlobalFree(h);
        h = next;
    }
    list->first = list->last = list->lastAdded = nullptr;
    list->count = 0;
}

void RecordListBegin(RecordList* list) {
    auto cursor = std::make_unique<RecordCursor>();
    cursor->upcoming = list->first;
    cursor->below = std::move(list->cursor);
    list->cursor = std::move(cursor);
}

void* RecordListNext(RecordList* list) {
    RecordCursor* c = list->cursor.get();
    if (!c)
        return nullptr;
    Release(c);
    if (!c->upcoming) {
        RecordListEnd(list);
        return nullptr;
    }
    c->current = c->upcoming;
    c->locked = GlobalLock(c->current);
    c->upcoming = c->locked ? LinkOf(c->locked)->next : nullptr;
    return c->locked;
}

void RecordListEnd(RecordList* list) {
    if (!list->cursor)
        return;
    Release(list->cursor.get());
    // The outer cursor is detached from the finished one before that is destroyed, so the rest of
    // the stack survives.
    list->cursor = std::move(list->cursor->below);
}

}  // namespace qelt
