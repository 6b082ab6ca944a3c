// A sample model for the conflict tests whose paper and media flags a test sets at will, and a
// record that goes with every flag.
#pragma once

#include <gtest/gtest.h>

#include "model/master_tables.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "model/paper_tables.h"
#include "model/settings_record.h"
#include "sheets/sheet_model.h"
#include "tests/model/model_fixture.h"

namespace qelt::test {

inline constexpr uint32_t kAll = 0xFFFFFFFF;

// A sample model whose paper and media flags a test sets at will.
class ConflictModel {
   public:
    explicit ConflictModel(const wchar_t* driver = test::kMono4530) {
        test::InitModelModuleState();
        SetCountryCodeForTesting(49);  // millimetre papers, A4 first
        EnsureModel(driver);
        if (!CopyModelEntry(driver, &model_))
            ADD_FAILURE() << "no model";
        for (int i = 0; i < model_.info.paperCount; ++i)
            model_.paperDescriptors[model_.info.paperList[i]] = kAll;
        for (int i = 0; i < model_.mediaTableCount; ++i)
            model_.mediaTable[i].descriptor = kAll;
        model_.info.dwCaps &= ~(Cap::A3Printer | Cap::FirstLarge | Cap::MPT | Cap::MPT_Duplex);
    }
    ModelEntry& get() { return model_; }
    int Index(int paperId) const { return PaperIndexOfId(model_, paperId, FinisherInstalled(model_)); }
    void SetPaperFlags(int paperId, uint32_t flags) {
        model_.paperDescriptors[model_.info.paperList[Index(paperId)]] = flags;
    }
    void SetMediaFlags(int mediaId, uint32_t flags) {
        int index = MediaIndexOfId(model_, mediaId);
        ASSERT_GE(index, 0) << "media " << mediaId;
        model_.mediaTable[model_.info.mediaList[index]].descriptor = flags;
    }

   private:
    ModelEntry model_ = {};
};

// A record that goes with every flag set: A4 from tray 1 to tray 0, one copy, one-sided.
inline SettingsRecord PlainRecord() {
    SettingsRecord r = {};
    r.dm.dmPaperSize = 9;
    r.dm.dmPaperWidth = 2100;
    r.dm.dmPaperLength = 2970;
    r.dm.dmCopies = 1;
    r.dm.dmDuplex = DMDUP_SIMPLEX;
    r.dm.dmDefaultSource = kSourceTray1;
    r.priv.dwNupPages = r.priv.dwNupAcross = r.priv.dwNupDown = 1;
    return r;
}

}  // namespace qelt::test
