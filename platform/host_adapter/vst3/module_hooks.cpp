/*
 * Module entry installs the logger and module exit does nothing, both reporting success.
 */
#include "platform/host_adapter/vst3/module_hooks.hpp"

#include "platform/host_adapter/logger.hpp"

namespace platform::host::vst3 {

bool module_entry(void* /*library_handle*/) {
    install_logger();
    return true;
}

bool module_exit() {
    return true;
}

} // namespace platform::host::vst3
