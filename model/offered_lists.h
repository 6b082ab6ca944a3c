// The papers and sources a printer offers, in the order every list of them shows them (the
// capability queries, the print capabilities document, the Setup tab). What the printer has
// installed, the finisher and the optional sources, is passed in by the caller.
#pragma once

#include <cstdint>

#include "model/master_tables.h"
#include "model/model_info.h"

namespace qelt {

// A short list of fixed capacity, filled in offer order.
template <typename T, int Capacity>
struct OfferedList {
    int count = 0;
    T items[Capacity];

    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    void Add(const T& item) { items[count++] = item; }
};

// Whether the paper at a position of the model's paper list can be delivered: always without the
// finisher, with it only to one of its output bins.
bool PaperDeliverable(const ModelEntry& model, int index, bool finisherInstalled);

// Positions in the model's paper list.
using OfferedPapers = OfferedList<int, kMaxPapers>;
OfferedPapers PapersOffered(const ModelEntry& model, bool finisherInstalled);

struct OfferedSource {
    int position;          // in the model's source list
    const SourceRow* row;  // of the source table
};
using OfferedSources = OfferedList<OfferedSource, kMaxListItems>;
OfferedSources SourcesOffered(const ModelInfo& info, uint16_t sourceOption);

// sourceOption: optional trays in the low byte, 0x100 for the large-capacity feeder.
bool SourceInstalled(int sourceId, uint16_t sourceOption);

}  // namespace qelt
