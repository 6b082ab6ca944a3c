#include "sheets/dialogs/device_options_values.h"

#include "model/option_store.h"
#include "model/settings_merge.h"

namespace qelt {
namespace {

constexpr int16_t kOutputBinFirst = 1;
constexpr int16_t kOutputBinFinisher = 17;
constexpr int16_t kOutputBinFinisherSecond = 18;
constexpr int16_t kPaperA4 = 9;
constexpr int32_t kBookletLayout = 1;

bool InRange(int v, int low, int high) {
    return v >= low && v <= high;
}

// The models whose pictures come in pairs: the first for an odd tray count (optional trays + 1),
// the second for an even one.
struct PicturePair {
    int low, high, odd, even;
};
constexpr PicturePair kPairs[] = {
    {37, 37, 425, 427}, {38, 40, 429, 431}, {41, 41, 433, 435}, {42, 42, 437, 439}, {43, 43, 441, 443},
    {44, 44, 445, 447}, {52, 52, 445, 447}, {55, 56, 445, 447}, {45, 45, 449, 451}, {53, 54, 449, 451},
    {57, 57, 449, 451}, {62, 62, 612, 614}, {63, 63, 616, 618},
};

}  // namespace

int DeviceOptionsPicture(uint16_t modelId, uint16_t deviceOption, uint16_t sourceOption) {
    const int n = OptionalTrays(sourceOption) + 1;
    const bool odd = n % 2 == 1;
    const bool extra = sourceOption & kSourceExtra;
    const bool feeder = deviceOption & option::kFeeder;
    const int id = modelId;
    if (id == 0)
        return 320 + n;
    if (id == 32 || id == 33)
        return (odd ? 82 : 83) + (extra ? 2 : 0);
    if (id == 34)
        return (odd ? 410 : 411) + (extra ? 2 : 0);
    if (id == 35)
        return 420 + (extra ? 2 : 0) + (odd ? 0 : 1);
    for (const PicturePair& pair : kPairs)
        if (InRange(id, pair.low, pair.high))
            return odd ? pair.odd : pair.even;
    if (InRange(id, 46, 51))
        return n == 2 ? 455 : n == 3 ? 457 : 453;
    if (InRange(id, 58, 60))
        return n == 2 ? 461 : n == 3 ? 463 : 459;
    if (id == 61) {
        if (n == 2)
            return feeder ? 608 : 602;
        if (n == 3)
            return feeder ? 610 : 604;
        return n == 4 ? 606 : 600;
    }
    if (!(deviceOption & option::kFinisher))
        return 300 + n;
    static constexpr int kWithFinisher[] = {301, 307, 303, 308};
    return n <= 4 ? kWithFinisher[n - 1] : 306;
}

void SetDeviceUnit(SettingsRecord* r, DeviceUnit unit, bool installed) {
    PrivateSettings& p = r->priv;
    auto set = [&](uint16_t bit) {
        const uint16_t value = static_cast<uint16_t>(p.DeviceOption);
        p.DeviceOption = static_cast<int16_t>(installed ? (value | bit) : (value & ~bit));
    };
    switch (unit) {
    case DeviceUnit::DuplexUnit:
        set(option::kDuplexUnit);
        if (!installed) {
            r->dm.dmDuplex = DMDUP_SIMPLEX;
            if (p.dwFinishingMode == kBookletLayout)
                p.dwFinishingMode = 0;
        }
        MatchDuplexField(r);
        break;
    case DeviceUnit::HardDisk:
        set(option::kHardDisk);
        if (!installed) {
            p.DeviceOption = static_cast<int16_t>(static_cast<uint16_t>(p.DeviceOption) & ~option::kCardAuth);
            p.wJobType = 0;
        }
        break;
    case DeviceUnit::Finisher:
        set(option::kFinisher);
        if (installed) {
            if (p.OutputBin == kOutputBinFirst)
                p.OutputBin = kOutputBinFinisher;
        } else {
            if (p.OutputBin == kOutputBinFinisher || p.OutputBin == kOutputBinFinisherSecond)
                p.OutputBin = kOutputBinFirst;
            p.dwFinisherOption = 0;
        }
        break;
    case DeviceUnit::Feeder:
        set(option::kFeeder);
        if (installed)
            r->dm.dmPaperSize = kPaperA4;
        break;
    case DeviceUnit::CardAuth:
        set(option::kCardAuth);
        break;
    case DeviceUnit::CardOrPassword:
        set(option::kCardOrPassword);
        break;
    }
}

int TrayCountEntered(int typed, int previous, int maximum, bool feeder, uint16_t trayWord) {
    const int n = typed < 1 ? 1 : typed > maximum ? maximum : typed;
    if (!feeder)
        return n;
    auto allowed = [&](int count) { return count >= 1 && count <= 7 && (trayWord & (0x100u << (count - 1))); };
    if (allowed(n))
        return n;
    // The nearest allowed count in the direction the count moved, else the nearest the other way.
    const int step = n > previous ? 1 : -1;
    for (int direction : {step, -step})
        for (int count = n + direction; count >= 1 && count <= maximum; count += direction)
            if (allowed(count))
                return count;
    return n;  // the model names no count: the one typed stands
}

std::vector<UINT> EnvironmentVerdict(const PrivateSettings& p, DWORD freeDiskMb, DWORD freeMemoryMb,
                                     DWORD freePageFileMb) {
    const bool dtp = p.DocContents == 1;
    const long diskNeeded = dtp ? p.FreeHdd_DTP32 : p.FreeHdd_General32;
    const long memoryNeeded = dtp ? p.FreeMem_DTP32 : p.FreeMem_General32;
    std::vector<UINT> ids;
    if (static_cast<long long>(freeDiskMb) < diskNeeded)
        ids.push_back(10201);
    if (static_cast<long long>(freeMemoryMb) + freePageFileMb < memoryNeeded)
        ids.push_back(10202);
    if (ids.empty())
        return {10200};
    ids.push_back(10204);
    return ids;
}

}  // namespace qelt
