// The window-free rules of the device options page: which printer picture shows the installed
// options, what removing or adding a unit does to the record, the tray count a user may enter,
// and the verdict of the printing-environment dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "model/settings_record.h"

namespace qelt {

// DeviceOption bits.
namespace option {
constexpr uint16_t kFinisher = 0x01;
constexpr uint16_t kHardDisk = 0x02;
constexpr uint16_t kCardOrPassword = 0x04;  // card authentication also accepts a password
constexpr uint16_t kDuplexUnit = 0x08;
constexpr uint16_t kFeeder = 0x40;  // large-capacity feeder
constexpr uint16_t kCardAuth = 0x80;
}  // namespace option

// SourceOption bits besides the tray count.
constexpr uint16_t kSourceTray2 = 0x01;
constexpr uint16_t kSourceExtra = 0x100;  // the extra source 258

// The bitmap of the dialog module that shows the printer of a model with its options.
int DeviceOptionsPicture(uint16_t modelId, uint16_t deviceOption, uint16_t sourceOption);

// A unit added or removed on the page, with what the record's other fields must follow: without
// the duplex unit the record prints one-sided and drops the booklet; without the hard disk card
// authentication goes and the job type is normal printing; with the finisher the first output
// bin becomes its tray, without it its trays become the first bin; the feeder brings A4.
enum class DeviceUnit { DuplexUnit, HardDisk, Finisher, Feeder, CardAuth, CardOrPassword };
void SetDeviceUnit(SettingsRecord* record, DeviceUnit unit, bool installed);

// The tray count (optional trays + 1) taken from what the user typed: 0 reads as 1 and anything
// above maximum as maximum. With the large-capacity feeder the model's tray word (bits 8 to 14 of
// wFinisherType: count 1 at bit 8) names the counts allowed; another count moves on to the next
// allowed count in the direction it moved from previous, or to the nearest the other way.
int TrayCountEntered(int typed, int previous, int maximum, bool feeder, uint16_t trayWord);

// The string ids of the environment dialog's verdict: 10200 alone when disk and memory suffice,
// otherwise 10201 (disk) and/or 10202 (memory and page file) followed by 10204.
std::vector<UINT> EnvironmentVerdict(const PrivateSettings& settings, DWORD freeDiskMb, DWORD freeMemoryMb,
                                     DWORD freePageFileMb);

}  // namespace qelt
