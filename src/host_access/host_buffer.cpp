#include "host_access/host_buffer.h"

namespace Plugin::host {

HostBuffer::HostBuffer(const HostCalls& host, uint32_t target, const void* data, uint32_t sizeBytes,
                       uint32_t usage)
    : record_(host.record()), context_(host.context()) {
  name_ =
      host.call(&vtpl::HostEffectRecord::createBuffer, target, sizeBytes, data, usage, &filled_, 0);
  // Drawing with no buffer bound reads the vertices from address 0 of the process.
  if (name_ == 0) {
    throw PluginException(kPluginErrorText);
  }
}

HostBuffer::~HostBuffer() {
  try {
    HostCalls(context_, record_).call(&vtpl::HostEffectRecord::releaseBuffer, name_);
  } catch (...) {
    // The host refused the buffer back; a destructor can only let it go.
  }
}

}  // namespace Plugin::host
