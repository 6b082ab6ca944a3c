// An ordered list of fixed-size records, each in its own movable memory block whose first 16 bytes
// link it to its neighbours. Used for the watermark, font substitution and overlay lists. Iterations
// nest: each Begin pushes a cursor, Next walks it, the end of the list (or End) pops it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace qelt {

// The link header at the start of every record.
struct RecordLink {
    HGLOBAL next;
    HGLOBAL previous;
};
static_assert(sizeof(RecordLink) == 16);

struct RecordCursor {
    HGLOBAL current = nullptr;  // locked while the iteration stands on it
    void* locked = nullptr;
    HGLOBAL upcoming = nullptr;  // what Next returns
    std::unique_ptr<RecordCursor> below;
};

struct RecordList {
    uint32_t elementSize = 0;  // bytes of each record, link header included
    int32_t count = 0;
    HGLOBAL first = nullptr;
    HGLOBAL last = nullptr;
    std::unique_ptr<RecordCursor> cursor;  // top of the stack of active iterations
    HGLOBAL lastAdded = nullptr;
};

// Empties the list (freeing what it held) and sets the record size (at least the link header).
void RecordListInit(RecordList* list, uint32_t elementSize);
// Appends a zero-filled record; its handle, or null when memory is short.
HGLOBAL RecordListAdd(RecordList* list);
// Unlinks and frees a record of this list; false for a handle the list does not hold. Iterations
// standing on the record or about to reach it step over it.
bool RecordListRemove(RecordList* list, HGLOBAL record);
// Frees every record and ends every iteration; the record size stays.
void RecordListClear(RecordList* list);
// Starts an iteration before the first record.
void RecordListBegin(RecordList* list);
// Unlocks the current record and returns the next one locked; null at the end, which also ends
// the iteration.
void* RecordListNext(RecordList* list);
// Ends the innermost iteration early; harmless when none is active.
void RecordListEnd(RecordList* list);

// The link header of a locked record.
inline RecordLink* LinkOf(void* record) {
    return static_cast<RecordLink*>(record);
}

}  // namespace qelt
