#pragma once

// The plug-in's identity as the CLAP factory hands it out: every text a
// NUL-terminated copy owned by the record, the features list ended by a null
// pointer.

#include "platform/host_adapter/clap/abi_core.hpp"

#include <string>
#include <vector>

namespace platform::host::clap {

struct PluginIdentity {
    std::string id;
    std::string name;
    std::string vendor;
    std::string url;
    std::string manual_url;
    std::string version;
    std::string description;
    std::vector<std::string> features;
    // Absent support address: the descriptor carries a null pointer.
};

class DescriptorRecord {
public:
    explicit DescriptorRecord(const PluginIdentity& identity);
    DescriptorRecord(const DescriptorRecord&) = delete;
    DescriptorRecord& operator=(const DescriptorRecord&) = delete;

    const abi::PluginDescriptor* get() const { return &descriptor_; }

private:
    PluginIdentity texts_;
    std::vector<const char*> features_;
    abi::PluginDescriptor descriptor_{};
};

} // namespace platform::host::clap
