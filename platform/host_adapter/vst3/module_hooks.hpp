#pragma once

// What the module's ModuleEntry and ModuleExit do on Linux.

namespace platform::host::vst3 {

// Installs the process-wide logger the first time; always true.
bool module_entry(void* library_handle);
// Releases nothing (the logger stays); always true.
bool module_exit();

} // namespace platform::host::vst3
