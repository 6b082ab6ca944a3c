// Capability descriptors: which trays, output bins and finishing options go with a paper size
// or a medium ("TRAY.1234_AM_DR_ + STK.UD + FIN.UD + EJS23L23PS"), and the finisher descriptor
// of a model ("PUNCH.23_ + TRAY.12___").
#pragma once

#include <cstdint>
#include <string_view>

namespace qelt {

// Tray bits of a paper or media descriptor.
namespace Tray {
constexpr uint32_t T1 = 0x1;
constexpr uint32_t T2 = 0x2;
constexpr uint32_t Mpt = 0x4;  // the multi-purpose tray (manual feed)
constexpr uint32_t P = 0x8;
constexpr uint32_t T3 = 0x10;
constexpr uint32_t T4 = 0x20;
constexpr uint32_t T5 = 0x40;
constexpr uint32_t A = 0x80;
constexpr uint32_t Duplex = 0x100;  // "D": the paper or medium can be printed on both sides
constexpr uint32_t F = 0x200;
constexpr uint32_t ManualDuplex = 0x400;  // "R"
}  // namespace Tray

// Output bins and finishing bits.
constexpr uint32_t kStackerUp = 0x10000;
constexpr uint32_t kStackerDown = 0x20000;
constexpr uint32_t kFinisherUp = 0x40000;
constexpr uint32_t kFinisherDown = 0x80000;

// The compiled default of "PaperSourceType" and "AllMediatype" keys.
constexpr std::wstring_view kDefaultDescriptorText = L"TRAY.12345AMD__ + STK.UD + FIN.UD + EJS23L23PS";

// A paper or media descriptor. Tokens are separated by blanks and "+"; "," or ";" end the
// descriptor and a double quote cuts it; other text between tokens is skipped.
uint32_t ParseDescriptor(std::wstring_view text);

// The finisher descriptor of a model ("wFinisherType").
constexpr std::wstring_view kDefaultFinisherText = L"PUNCH.2__ + TRAY._2_45";
uint16_t ParseFinisherDescriptor(std::wstring_view text);

// The tray bit of a source id, and the descriptor bit of an output bin (0 for other bins).
uint32_t TrayBitOfSource(int sourceId);
uint32_t BinBitOfOutputBin(int outputBin);

}  // namespace qelt
