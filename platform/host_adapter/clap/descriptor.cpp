/*
 * Fills the descriptor with pointers into the record's own copy of the identity and into
 * features_, whose final null entry ends the list. data() is taken only after the last push_back,
 * since growing the vector could move its storage.
 */
#include "platform/host_adapter/clap/descriptor.hpp"

namespace platform::host::clap {

DescriptorRecord::DescriptorRecord(const PluginIdentity& identity) : texts_(identity) {
    for (const std::string& feature : texts_.features) {
        features_.push_back(feature.c_str());
    }
    features_.push_back(nullptr);
    descriptor_.clap_version = abi::kVersion;
    descriptor_.id = texts_.id.c_str();
    descriptor_.name = texts_.name.c_str();
    descriptor_.vendor = texts_.vendor.c_str();
    descriptor_.url = texts_.url.c_str();
    descriptor_.manual_url = texts_.manual_url.c_str();
    descriptor_.support_url = nullptr;
    descriptor_.version = texts_.version.c_str();
    descriptor_.description = texts_.description.c_str();
    descriptor_.features = features_.data();
}

} // namespace platform::host::clap
