// Compile-time checks of our VST3 declarations against the measured binary
// layout on x86-64 Linux (shared/abi/vst3-layout.md beside the repository):
// interface ids as their bytes lie in memory, struct sizes and field offsets.
// A wrong word, field type or order fails the build instead of misleading a
// host.

#include "platform/host_adapter/vst3/abi_base.hpp"
#include "platform/host_adapter/vst3/abi_component.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/abi_events.hpp"
#include "platform/host_adapter/vst3/abi_factory.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/abi_processor.hpp"

#include <cstddef>

namespace platform::host::vst3::abi {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

// Compares all 16 stored bytes at once, so a single misplaced byte fails that interface's
// assertion.
constexpr bool lies_as(const InterfaceId& id, const Bytes& expected) {
    return id.bytes == expected;
}

// clang-format off
static_assert(lies_as(FUnknown::iid, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}));
// Each published word is stored most-significant byte first: 0x22888DDB becomes 22 88 8D DB, then
// 0x156E45AE becomes 15 6E 45 AE.
static_assert(lies_as(IPluginBase::iid, {0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25}));
static_assert(lies_as(IPluginFactory::iid, {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F}));
// The leading zero bytes of a word are kept: 0x0007B650 lies as 00 07 B6 50.
static_assert(lies_as(IPluginFactory2::iid, {0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB}));
static_assert(lies_as(IPluginFactory3::iid, {0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31}));
static_assert(lies_as(IBStream::iid, {0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B}));
static_assert(lies_as(IComponent::iid, {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}));
// IAudioProcessor, IParameterChanges, IParamValueQueue and IProcessContextRequirements come from
// abi_processor.hpp; the other ids come from the headers above.
static_assert(lies_as(IAudioProcessor::iid, {0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D}));
static_assert(lies_as(IEditController::iid, {0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}));
static_assert(lies_as(IMidiMapping::iid, {0xDF, 0x0F, 0xF9, 0xF7, 0x49, 0xB7, 0x46, 0x69, 0xB6, 0x3A, 0xB7, 0x32, 0x7A, 0xDB, 0xF5, 0xE5}));
static_assert(lies_as(IUnitInfo::iid, {0x3D, 0x4B, 0xD6, 0xB5, 0x91, 0x3A, 0x4F, 0xD2, 0xA8, 0x86, 0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1}));
static_assert(lies_as(IEventList::iid, {0x3A, 0x2C, 0x42, 0x14, 0x34, 0x63, 0x49, 0xFE, 0xB2, 0xC4, 0xF3, 0x97, 0xB9, 0x69, 0x5A, 0x44}));
static_assert(lies_as(IParameterChanges::iid, {0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6, 0x4A, 0x56, 0xB4, 0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D}));
static_assert(lies_as(IParamValueQueue::iid, {0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F, 0x6F, 0x98, 0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA}));
static_assert(lies_as(IComponentHandler::iid, {0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0, 0x45, 0xDB, 0x8E, 0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6}));
static_assert(lies_as(IHostApplication::iid, {0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5}));
static_assert(lies_as(IPlugView::iid, {0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29}));
static_assert(lies_as(IPlugFrame::iid, {0x36, 0x7F, 0xAF, 0x01, 0xAF, 0xA9, 0x46, 0x93, 0x8D, 0x4D, 0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3}));
static_assert(lies_as(IPlugViewContentScaleSupport::iid, {0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F}));
static_assert(lies_as(IRunLoop::iid, {0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A, 0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13, 0x89}));
static_assert(lies_as(IEventHandler::iid, {0x56, 0x1E, 0x65, 0xC9, 0x13, 0xA0, 0x49, 0x6F, 0x81, 0x3A, 0x2C, 0x35, 0x65, 0x4D, 0x79, 0x83}));
static_assert(lies_as(ITimerHandler::iid, {0x10, 0xBD, 0xD9, 0x4F, 0x41, 0x42, 0x47, 0x74, 0x82, 0x1F, 0xAD, 0x8F, 0xEC, 0xA7, 0x2C, 0xA9}));
static_assert(lies_as(IConnectionPoint::iid, {0x70, 0xA4, 0x15, 0x6F, 0x6E, 0x6E, 0x40, 0x26, 0x98, 0x91, 0x48, 0xBF, 0xAA, 0x60, 0xD8, 0xD1}));
static_assert(lies_as(IProcessContextRequirements::iid, {0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E, 0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E, 0xF6, 0xD0}));
// clang-format on

static_assert(sizeof(PFactoryInfo) == 452);
// 16-byte id + 4 cardinality + 32 + 64 = 116. There is no padding because every field after the id
// has four-byte alignment or none.
static_assert(sizeof(PClassInfo) == 116);
// PClassInfo's 116 + classFlags 4 + 128 + three 64-byte strings = 440.
static_assert(sizeof(PClassInfo2) == 440);
// Wide strings double in size: 16 + 4 + 32 + 128 = 180, then + 4 + 128 = 312, then three 128-byte
// strings bring it to 696.
static_assert(sizeof(PClassInfoW) == 696);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessContext) == 112);
// A 20-byte header padded to 24 for the 8-aligned union, plus the union's 24 bytes.
static_assert(sizeof(Event) == 48);
static_assert(sizeof(NoteOnEvent) == 20);
// 2 + 2 + 4 + 4 + 4 = 16, with no padding.
static_assert(sizeof(NoteOffEvent) == 16);
// A 4-byte id, three 256-byte strings, stepCount, an 8-byte default at 776, then unitId and flags:
// 792 in all.
static_assert(sizeof(ParameterInfo) == 792);
// 12 header bytes + the 256-byte name + busType + flags = 276, with the record staying
// four-aligned.
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(RoutingInfo) == 12);
// UnitInfo has two ids before its 256-byte name and ProgramListInfo has one; each has one
// four-byte field after, giving 268 and 264.
static_assert(sizeof(UnitInfo) == 268);
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(Chord) == 4);
static_assert(sizeof(FrameRate) == 8);

static_assert(offsetof(ProcessData, processMode) == 0);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12);
static_assert(offsetof(ProcessData, numOutputs) == 16);
// From inputs on, each field starts eight bytes after the last. inputs at 24 rather than 20 pins
// the gap after numOutputs.
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56);
static_assert(offsetof(ProcessData, outputEvents) == 64);
// processContext at 72 is the last field; its eight bytes give the 80 checked for the whole
// struct.
static_assert(offsetof(ProcessData, processContext) == 72);
static_assert(offsetof(AudioBusBuffers, numChannels) == 0);
// silenceFlags at 8 rather than 4 pins the gap after numChannels, and channelBuffers32 starts
// eight bytes later.
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
// Only four fields are anchored; with the 112-byte total they bound every field between them.
static_assert(offsetof(ProcessContext, state) == 0);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(Event, busIndex) == 0);
static_assert(offsetof(Event, sampleOffset) == 4);
static_assert(offsetof(Event, ppqPosition) == 8);
static_assert(offsetof(Event, flags) == 16);
static_assert(offsetof(Event, type) == 18);
// noteOn at 24 rather than 20 is the union's alignas(8) at work; noteOff shares the same offset.
static_assert(offsetof(Event, noteOn) == 24);
// NoteOnEvent packs without gaps: two 16-bit fields, then four-byte fields four apart up to noteId
// at 16.
static_assert(offsetof(NoteOnEvent, channel) == 0);
static_assert(offsetof(NoteOnEvent, pitch) == 2);
static_assert(offsetof(NoteOnEvent, tuning) == 4);
static_assert(offsetof(NoteOnEvent, velocity) == 8);
static_assert(offsetof(NoteOnEvent, length) == 12);
static_assert(offsetof(NoteOnEvent, noteId) == 16);
// Each String128 spans 256 bytes: title at 4, shortTitle at 4 + 256 = 260, units at 516, stepCount
// at 772.
static_assert(offsetof(ParameterInfo, id) == 0);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
// 772 + 4 = 776 is already eight-aligned, so the default needs no padding before it.
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(offsetof(PClassInfo2, cid) == 0);
static_assert(offsetof(PClassInfo2, cardinality) == 16);
static_assert(offsetof(PClassInfo2, category) == 20);
// name follows the 32-byte category at 20 + 32 = 52. vendor, version and sdkVersion sit 64 bytes
// apart, starting at 248 = 120 + 128.
static_assert(offsetof(PClassInfo2, name) == 52);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(offsetof(BusInfo, mediaType) == 0);
static_assert(offsetof(BusInfo, direction) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12);
// busType at 268 is the 12 header bytes plus the 256-byte name.
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);
static_assert(offsetof(UnitInfo, id) == 0);
static_assert(offsetof(UnitInfo, parentUnitId) == 4);
static_assert(offsetof(UnitInfo, name) == 8);
static_assert(offsetof(UnitInfo, programListId) == 264);
static_assert(offsetof(ProcessSetup, processMode) == 0);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4);
// maxSamplesPerBlock at 8 and sampleRate at 16 fix two eight-byte slots after the two four-byte
// fields, which matches the 24-byte size.
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

// Every interface is one vtable pointer: no data, no hidden extras.
static_assert(sizeof(IAudioProcessor) == sizeof(void*));
// Three levels of single inheritance still share one vtable pointer, so a factory object is
// exactly one pointer wide.
static_assert(sizeof(IPluginFactory3) == sizeof(void*));

} // namespace
} // namespace platform::host::vst3::abi
