// Compile-time checks of our CLAP declarations against the measured binary
// layout on x86-64 Linux (shared/abi/clap-layout.md beside the repository):
// a wrong field type or order fails the build instead of corrupting a host.

#include "platform/host_adapter/clap/abi_core.hpp"
#include "platform/host_adapter/clap/abi_events.hpp"
#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/clap/abi_gui.hpp"

#include <cstddef>

namespace platform::host::clap::abi {
namespace {

// Both size and alignment must match. A struct whose size happens to agree can still have a
// different alignment, which would place it differently inside another record or an array.
template <typename T>
constexpr bool has_layout(std::size_t size, std::size_t align) {
    return sizeof(T) == size && alignof(T) == align;
}

// Three 4-byte fields make 12 bytes aligned to 4. A following pointer is pushed from 12 up to 16,
// which is why PluginDescriptor::id is checked at 16 below.
static_assert(has_layout<Version>(12, 4), "clap_version_t");
// The 12-byte Version padded to 16, then three 8-byte function pointers: 16 + 24 = 40.
static_assert(has_layout<PluginEntry>(40, 8), "clap_plugin_entry_t");
static_assert(has_layout<PluginFactory>(24, 8), "clap_plugin_factory_t");
// 16 for the padded Version plus nine pointers gives 16 + 72 = 88. Plugin is twelve pointers, 12 ×
// 8 = 96. Host is 16 + 9 × 8 = 88, with get_extension at 16 + 8 + 4 × 8 = 56.
static_assert(has_layout<PluginDescriptor>(88, 8), "clap_plugin_descriptor_t");
static_assert(has_layout<Plugin>(96, 8), "clap_plugin_t");
static_assert(has_layout<Host>(88, 8), "clap_host_t");
// steady_time takes 0 to 7 and frames_count 8 to 11, padded to 16 for the transport pointer. The
// two uint32 counts share bytes 40 to 47, so the total is 64.
static_assert(has_layout<Process>(64, 8), "clap_process_t");
static_assert(has_layout<AudioBuffer>(32, 8), "clap_audio_buffer_t");
// The header has no 8-byte member, so its alignment is 4. An event body holding a double pads
// after it. In EventNote, key ends at 26 and velocity moves to 32, giving 40.
static_assert(has_layout<EventHeader>(16, 4), "clap_event_header_t");
static_assert(has_layout<EventNote>(40, 8), "clap_event_note_t");
// port_index takes 16 to 17 and data 18 to 20. The 21 bytes are rounded up to 24 because the
// struct's alignment is 4.
static_assert(has_layout<EventMidi>(24, 4), "clap_event_midi_t");
// param_id sits at 16 and padding fills 20 to 23 before the cookie pointer at 24. The 2-byte
// fields end at key, 40 to 41. Padding then runs to the double at 48, for 56 in all.
static_assert(has_layout<EventParamValue>(56, 8), "clap_event_param_value_t");
static_assert(has_layout<EventParamMod>(56, 8), "clap_event_param_mod_t");
// 16 bytes of header plus a 4-byte param_id make 20, aligned to 4.
static_assert(has_layout<EventParamGesture>(20, 4), "clap_event_param_gesture_t");
// flags sit at 16, padded to 24 for the first int64. Eight 8-byte fields follow from 24 up to 88
// (song position and loop positions included), and bar_start takes 88. bar_number at 96 and the
// two uint16 at 100 and 102 end at 104.
static_assert(has_layout<EventTransport>(104, 8), "clap_event_transport_t");
static_assert(has_layout<InputEvents>(24, 8), "clap_input_events_t");
static_assert(has_layout<OutputEvents>(16, 8), "clap_output_events_t");
static_assert(has_layout<PluginParams>(48, 8), "clap_plugin_params_t");
// id at 0, flags at 4, cookie at 8, name from 16 to 272, module from 272 to 1296. The three
// doubles follow at 1296, 1304 and 1312, so the struct ends at 1320.
static_assert(has_layout<ParamInfo>(1320, 8), "clap_param_info_t");
static_assert(has_layout<HostParams>(24, 8), "clap_host_params_t");
static_assert(has_layout<PluginState>(16, 8), "clap_plugin_state_t");
static_assert(has_layout<InputStream>(16, 8), "clap_istream_t");
static_assert(has_layout<OutputStream>(16, 8), "clap_ostream_t");
static_assert(has_layout<PluginAudioPorts>(16, 8), "clap_plugin_audio_ports_t");
// The 256-byte name starts at 4 and ends at 260. flags and channel_count follow at 260 and 264.
// Four bytes of padding lift port_type to 272, and in_place_pair at 280 is padded to 288.
static_assert(has_layout<AudioPortInfo>(288, 8), "clap_audio_port_info_t");
static_assert(has_layout<PluginNotePorts>(16, 8), "clap_plugin_note_ports_t");
// Holding no pointer or double, the struct stays aligned to 4: 12 bytes of ids and dialects plus a
// 256-byte name gives 268.
static_assert(has_layout<NotePortInfo>(268, 4), "clap_note_port_info_t");
static_assert(has_layout<PluginLatency>(8, 8), "clap_plugin_latency_t");
static_assert(has_layout<HostLatency>(8, 8), "clap_host_latency_t");
// Fifteen function pointers × 8 = 120.
static_assert(has_layout<PluginGui>(120, 8), "clap_plugin_gui_t");
// The api pointer takes 8 bytes and the union of pointer-sized members another 8, for 16.
static_assert(has_layout<Window>(16, 8), "clap_window_t");
static_assert(has_layout<GuiResizeHints>(12, 4), "clap_gui_resize_hints_t");
static_assert(has_layout<HostGui>(40, 8), "clap_host_gui_t");
static_assert(has_layout<PluginTimerSupport>(8, 8), "clap_plugin_timer_support_t");
static_assert(has_layout<HostTimerSupport>(16, 8), "clap_host_timer_support_t");
static_assert(has_layout<PluginPosixFdSupport>(8, 8), "clap_plugin_posix_fd_support_t");
static_assert(has_layout<HostPosixFdSupport>(24, 8), "clap_host_posix_fd_support_t");
static_assert(has_layout<HostLog>(8, 8), "clap_host_log_t");
static_assert(has_layout<HostThreadCheck>(16, 8), "clap_host_thread_check_t");
static_assert(has_layout<HostState>(8, 8), "clap_host_state_t");

// The offset checks add to the size checks. Swapping two fields of the same size keeps sizeof
// unchanged but moves their offsets, and only an offsetof check fails on it.
static_assert(offsetof(PluginDescriptor, id) == 16, "clap_plugin_descriptor_t.id");
static_assert(offsetof(PluginDescriptor, features) == 80, "clap_plugin_descriptor_t.features");
static_assert(offsetof(Plugin, desc) == 0, "clap_plugin_t.desc");
static_assert(offsetof(Plugin, plugin_data) == 8, "clap_plugin_t.plugin_data");
static_assert(offsetof(Plugin, init) == 16, "clap_plugin_t.init");
static_assert(offsetof(Plugin, process) == 72, "clap_plugin_t.process");
static_assert(offsetof(Plugin, get_extension) == 80, "clap_plugin_t.get_extension");
static_assert(offsetof(Plugin, on_main_thread) == 88, "clap_plugin_t.on_main_thread");
static_assert(offsetof(Host, host_data) == 16, "clap_host_t.host_data");
static_assert(offsetof(Host, get_extension) == 56, "clap_host_t.get_extension");
static_assert(offsetof(Host, request_callback) == 80, "clap_host_t.request_callback");
static_assert(offsetof(Process, steady_time) == 0, "clap_process_t.steady_time");
static_assert(offsetof(Process, frames_count) == 8, "clap_process_t.frames_count");
static_assert(offsetof(Process, transport) == 16, "clap_process_t.transport");
static_assert(offsetof(Process, audio_inputs) == 24, "clap_process_t.audio_inputs");
static_assert(offsetof(Process, audio_outputs) == 32, "clap_process_t.audio_outputs");
static_assert(offsetof(Process, audio_inputs_count) == 40, "clap_process_t.audio_inputs_count");
static_assert(offsetof(Process, audio_outputs_count) == 44, "clap_process_t.audio_outputs_count");
static_assert(offsetof(Process, in_events) == 48, "clap_process_t.in_events");
static_assert(offsetof(Process, out_events) == 56, "clap_process_t.out_events");
static_assert(offsetof(AudioBuffer, data32) == 0, "clap_audio_buffer_t.data32");
static_assert(offsetof(AudioBuffer, data64) == 8, "clap_audio_buffer_t.data64");
static_assert(offsetof(AudioBuffer, channel_count) == 16, "clap_audio_buffer_t.channel_count");
static_assert(offsetof(AudioBuffer, latency) == 20, "clap_audio_buffer_t.latency");
static_assert(offsetof(AudioBuffer, constant_mask) == 24, "clap_audio_buffer_t.constant_mask");
static_assert(offsetof(EventHeader, size) == 0, "clap_event_header_t.size");
static_assert(offsetof(EventHeader, time) == 4, "clap_event_header_t.time");
static_assert(offsetof(EventHeader, space_id) == 8, "clap_event_header_t.space_id");
static_assert(offsetof(EventHeader, type) == 10, "clap_event_header_t.type");
static_assert(offsetof(EventHeader, flags) == 12, "clap_event_header_t.flags");
static_assert(offsetof(EventNote, note_id) == 16, "clap_event_note_t.note_id");
static_assert(offsetof(EventNote, port_index) == 20, "clap_event_note_t.port_index");
static_assert(offsetof(EventNote, channel) == 22, "clap_event_note_t.channel");
static_assert(offsetof(EventNote, key) == 24, "clap_event_note_t.key");
static_assert(offsetof(EventNote, velocity) == 32, "clap_event_note_t.velocity");
static_assert(offsetof(EventMidi, port_index) == 16, "clap_event_midi_t.port_index");
static_assert(offsetof(EventMidi, data) == 18, "clap_event_midi_t.data");
static_assert(offsetof(EventParamValue, param_id) == 16, "clap_event_param_value_t.param_id");
static_assert(offsetof(EventParamValue, cookie) == 24, "clap_event_param_value_t.cookie");
static_assert(offsetof(EventParamValue, note_id) == 32, "clap_event_param_value_t.note_id");
static_assert(offsetof(EventParamValue, port_index) == 36, "clap_event_param_value_t.port_index");
static_assert(offsetof(EventParamValue, channel) == 38, "clap_event_param_value_t.channel");
static_assert(offsetof(EventParamValue, key) == 40, "clap_event_param_value_t.key");
static_assert(offsetof(EventParamValue, value) == 48, "clap_event_param_value_t.value");
static_assert(offsetof(EventParamMod, amount) == 48, "clap_event_param_mod_t.amount");
static_assert(offsetof(EventParamGesture, param_id) == 16, "clap_event_param_gesture_t.param_id");
static_assert(offsetof(EventTransport, flags) == 16, "clap_event_transport_t.flags");
static_assert(offsetof(EventTransport, song_pos_beats) == 24,
              "clap_event_transport_t.song_pos_beats");
static_assert(offsetof(EventTransport, tempo) == 40, "clap_event_transport_t.tempo");
static_assert(offsetof(EventTransport, tempo_inc) == 48, "clap_event_transport_t.tempo_inc");
static_assert(offsetof(EventTransport, bar_number) == 96, "clap_event_transport_t.bar_number");
static_assert(offsetof(EventTransport, tsig_num) == 100, "clap_event_transport_t.tsig_num");
static_assert(offsetof(ParamInfo, id) == 0, "clap_param_info_t.id");
static_assert(offsetof(ParamInfo, flags) == 4, "clap_param_info_t.flags");
static_assert(offsetof(ParamInfo, cookie) == 8, "clap_param_info_t.cookie");
static_assert(offsetof(ParamInfo, name) == 16, "clap_param_info_t.name");
static_assert(offsetof(ParamInfo, module) == 272, "clap_param_info_t.module");
static_assert(offsetof(ParamInfo, min_value) == 1296, "clap_param_info_t.min_value");
static_assert(offsetof(ParamInfo, max_value) == 1304, "clap_param_info_t.max_value");
static_assert(offsetof(ParamInfo, default_value) == 1312, "clap_param_info_t.default_value");
static_assert(offsetof(AudioPortInfo, id) == 0, "clap_audio_port_info_t.id");
static_assert(offsetof(AudioPortInfo, name) == 4, "clap_audio_port_info_t.name");
static_assert(offsetof(AudioPortInfo, flags) == 260, "clap_audio_port_info_t.flags");
static_assert(offsetof(AudioPortInfo, channel_count) == 264,
              "clap_audio_port_info_t.channel_count");
static_assert(offsetof(AudioPortInfo, port_type) == 272, "clap_audio_port_info_t.port_type");
static_assert(offsetof(AudioPortInfo, in_place_pair) == 280,
              "clap_audio_port_info_t.in_place_pair");
static_assert(offsetof(NotePortInfo, id) == 0, "clap_note_port_info_t.id");
static_assert(offsetof(NotePortInfo, supported_dialects) == 4,
              "clap_note_port_info_t.supported_dialects");
static_assert(offsetof(NotePortInfo, preferred_dialect) == 8,
              "clap_note_port_info_t.preferred_dialect");
static_assert(offsetof(NotePortInfo, name) == 12, "clap_note_port_info_t.name");
static_assert(offsetof(Window, api) == 0, "clap_window_t.api");
static_assert(offsetof(Window, x11) == 8, "clap_window_t.x11");

} // namespace
} // namespace platform::host::clap::abi
