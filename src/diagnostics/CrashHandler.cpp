#include "CrashHandler.h"

#include "Diagnostics.h"

#include <atomic>

namespace Tulmara
{
namespace
{
    std::atomic<bool> installEnabled { true };
}

void setCrashHandlerInstallEnabled (bool enabled) noexcept
{
    installEnabled.store (enabled);
}

bool isCrashHandlerInstallEnabled() noexcept
{
    return installEnabled.load();
}

void installCrashHandler()
{
    if (! installEnabled.load())
        return;

    // The signal handlers themselves are added with the crash log.
}
} // namespace Tulmara
