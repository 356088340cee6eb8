/*
 * Loads the JACK library at run time with dlopen and fills a JackLibrary's function pointers from
 * it by dlsym. The versioned name is tried first and the unversioned one second. get() runs the
 * load once and hands the result out only when every lookup succeeded. getClientLock gives one
 * mutex shared by the whole process.
 */
#include "JackLibrary.h"

#include <dlfcn.h>

namespace Tulmara::Platform
{
namespace
{
    // Casts the symbol to the pointer's own type, stores it there and reports whether the symbol
    // was found.
    template <typename Function>
    bool find (void* library, Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
        return function != nullptr;
    }

    // The library's own messages go nowhere: the program says what matters in its window.
    void ignoreMessage (const char*) {}

    JackLibrary load()
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace, so they are reached
        // only through dlsym on this handle.
        void* library = dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

        if (library == nullptr)
            library = dlopen ("libjack.so", RTLD_LAZY | RTLD_LOCAL);

        JackLibrary l;

        // With no library found, every pointer stays null.
        if (library == nullptr)
            return l;

        // The && chain stops at the first missing symbol and leaves the later pointers null. The
        // caller then discards the whole set, so a partial JackLibrary never escapes.
        const auto complete = find (library, l.clientOpen, "jack_client_open")
                           && find (library, l.clientClose, "jack_client_close")
                           && find (library, l.activate, "jack_activate")
                           && find (library, l.deactivate, "jack_deactivate")
                           && find (library, l.getBufferSize, "jack_get_buffer_size")
                           && find (library, l.getSampleRate, "jack_get_sample_rate")
                           && find (library, l.onInfoShutdown, "jack_on_info_shutdown")
                           && find (library, l.setProcessCallback, "jack_set_process_callback")
                           && find (library, l.setPortConnectCallback, "jack_set_port_connect_callback")
                           && find (library, l.setXRunCallback, "jack_set_xrun_callback")
                           && find (library, l.portRegister, "jack_port_register")
                           && find (library, l.portGetBuffer, "jack_port_get_buffer")
                           && find (library, l.portName, "jack_port_name")
                           && find (library, l.portConnected, "jack_port_connected")
                           && find (library, l.portGetLatencyRange, "jack_port_get_latency_range")
                           && find (library, l.getPorts, "jack_get_ports")
                           && find (library, l.connect, "jack_connect")
                           && find (library, l.free, "jack_free")
                           && find (library, l.setErrorFunction, "jack_set_error_function")
                           && find (library, l.setInfoFunction, "jack_set_info_function");

        if (! complete)
            return {};

        // These two calls are made only once the full set of functions has been found.
        l.setErrorFunction (ignoreMessage);
        l.setInfoFunction (ignoreMessage);
        return l;
    }
} // namespace

std::mutex& JackLibrary::getClientLock()
{
    static std::mutex lock;
    return lock;
}

const JackLibrary* JackLibrary::get()
{
    // The function-local static is initialised once, even with callers on several threads. A
    // non-null clientOpen therefore means every lookup succeeded, because a failed load returns a
    // default-constructed JackLibrary.
    static const JackLibrary library = load();
    return library.clientOpen != nullptr ? &library : nullptr;
}
} // namespace Tulmara::Platform
