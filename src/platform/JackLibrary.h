#pragma once

#include <jack/jack.h>

#include <mutex>

namespace Tulmara::Platform
{
/** The JACK library's functions the program calls, looked up when JACK is first looked for: the
    program is not linked with the library, so it starts where none is installed, and under
    `pw-jack` it finds PipeWire's. The header gives only the types. The library stays loaded for
    the rest of the run (its threads may outlive a client). */
struct JackLibrary
{
    decltype (&::jack_client_open) clientOpen = nullptr;
    decltype (&::jack_client_close) clientClose = nullptr;
    decltype (&::jack_activate) activate = nullptr;
    decltype (&::jack_deactivate) deactivate = nullptr;
    decltype (&::jack_get_buffer_size) getBufferSize = nullptr;
    decltype (&::jack_get_sample_rate) getSampleRate = nullptr;
    decltype (&::jack_on_info_shutdown) onInfoShutdown = nullptr;
    decltype (&::jack_set_process_callback) setProcessCallback = nullptr;
    decltype (&::jack_set_port_connect_callback) setPortConnectCallback = nullptr;
    decltype (&::jack_set_xrun_callback) setXRunCallback = nullptr;
    decltype (&::jack_port_register) portRegister = nullptr;
    decltype (&::jack_port_get_buffer) portGetBuffer = nullptr;
    decltype (&::jack_port_name) portName = nullptr;
    decltype (&::jack_port_connected) portConnected = nullptr;
    decltype (&::jack_port_get_latency_range) portGetLatencyRange = nullptr;
    decltype (&::jack_get_ports) getPorts = nullptr;
    decltype (&::jack_connect) connect = nullptr;
    decltype (&::jack_free) free = nullptr;
    decltype (&::jack_set_error_function) setErrorFunction = nullptr;
    decltype (&::jack_set_info_function) setInfoFunction = nullptr;

    /** The library with every function found, or nullptr. Any thread. */
    static const JackLibrary* get();

    /** Held around every opening and closing of a client (and what is done between): the
        library's bookkeeping of its clients does not stand two threads opening or closing
        clients at once. */
    static std::mutex& getClientLock();
};
} // namespace Tulmara::Platform
