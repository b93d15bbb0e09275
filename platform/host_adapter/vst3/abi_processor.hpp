/*
 * Declares the records and interfaces of a VST3 processing call: speaker arrangement bitmasks,
 * process modes, sample sizes and tail values; the setup record and the per-call ProcessData,
 * which points to the bus buffers, the parameter change queues, the event lists and the transport
 * context; and the abstract processor interfaces. The structs are plain aggregates with no
 * constructors, so their field order is their layout. IParameterChanges hands out one
 * IParamValueQueue per changed parameter. IProcessContextRequirements reports which ProcessContext
 * fields the processor reads.
 */
#pragma once

// The audio processor: IAudioProcessor, the records of one process call, the
// parameter change queues and IProcessContextRequirements.

#include "platform/host_adapter/vst3/abi_base.hpp"
#include "platform/host_adapter/vst3/abi_component.hpp"

namespace platform::host::vst3::abi {

using ParamID = std::uint32_t;
using ParamValue = double;
using SampleRate = double;
using TSamples = std::int64_t;
using TQuarterNotes = double;
using SpeakerArrangement = std::uint64_t;

// Each speaker is one bit and an arrangement is the OR of its speakers, so stereo is 1 | 2 = 3 and
// mono is the single bit 1 << 19 = 524288.
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kSpeakerM = 1 << 19;
// Zero means an arrangement with no speakers.
inline constexpr SpeakerArrangement kArrangementEmpty = 0;
inline constexpr SpeakerArrangement kArrangementMono = kSpeakerM;
inline constexpr SpeakerArrangement kArrangementStereo = kSpeakerL | kSpeakerR;

enum ProcessModes : std::int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : std::int32_t { kSample32 = 0, kSample64 = 1 };

inline constexpr std::uint32_t kNoTail = 0;
// All 32 bits are set, the largest value getTailSamples can return.
inline constexpr std::uint32_t kInfiniteTail = 0xFFFF'FFFFu;

// processMode holds a ProcessModes value and symbolicSampleSize a SymbolicSampleSizes value,
// stored as plain int32 fields.
struct ProcessSetup {
    std::int32_t processMode;
    std::int32_t symbolicSampleSize;
    std::int32_t maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    std::int32_t numChannels;
    // Bit n set: channel n holds only silence.
    std::uint64_t silenceFlags;
    // Only one member of the anonymous union is meaningful at a time; which one follows the call's
    // symbolicSampleSize, kSample32 or kSample64.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct Chord {
    std::uint8_t keyNote;
    std::uint8_t rootNote;
    std::int16_t chordMask;
};

struct FrameRate {
    std::uint32_t framesPerSecond;
    std::uint32_t flags;
};

// Each Valid bit in state says whether its group of fields holds data; for example, tempo is to be
// read only when state has kTempoValid (1 << 10 = 1024) set.
struct ProcessContext {
    enum StatesAndFlags : std::uint32_t {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    std::uint32_t state;
    SampleRate sampleRate;
    TSamples projectTimeSamples;
    std::int64_t systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    Chord chord;
    std::int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    std::int32_t samplesToNextClock;
};

// Holds the points of one parameter within a block, indexed from 0 to getPointCount() - 1;
// getPoint writes through its out-pointers and reports success in its tresult.
class IParamValueQueue : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamID getParameterId() = 0;
    virtual std::int32_t getPointCount() = 0;
    virtual tresult getPoint(std::int32_t index, std::int32_t* sample_offset,
                             ParamValue* value) = 0;
    virtual tresult addPoint(std::int32_t sample_offset, ParamValue value, std::int32_t* index) = 0;

protected:
    // Protected and non-virtual, so no caller can delete an object through this interface; its
    // lifetime goes through FUnknown's addRef and release.
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual std::int32_t getParameterCount() = 0;
    // May return null for an index, which BlockInput::collect_changes skips.
    virtual IParamValueQueue* getParameterData(std::int32_t index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID* id, std::int32_t* index) = 0;

protected:
    ~IParameterChanges() = default;
};

class IEventList;

// inputs and outputs are arrays of numInputs and numOutputs records; the change and event pointers
// may be null, which BlockInput checks.
struct ProcessData {
    std::int32_t processMode;
    std::int32_t symbolicSampleSize;
    std::int32_t numSamples;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    virtual tresult setBusArrangements(SpeakerArrangement* inputs, std::int32_t input_count,
                                       SpeakerArrangement* outputs, std::int32_t output_count) = 0;
    virtual tresult getBusArrangement(BusDirection direction, std::int32_t index,
                                      SpeakerArrangement* arrangement) = 0;
    virtual tresult canProcessSampleSize(std::int32_t symbolic_sample_size) = 0;
    virtual std::uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup* setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData* data) = 0;
    virtual std::uint32_t getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

    enum Flags : std::uint32_t {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };

    // Returns the OR of Flags, such as kNeedTempo | kNeedTransportState = 64 | 1024 = 1088.
    virtual std::uint32_t getProcessContextRequirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};

} // namespace platform::host::vst3::abi
