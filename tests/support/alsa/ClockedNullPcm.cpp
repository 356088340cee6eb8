// An ALSA device for the tests that needs no sound card and no sound server: what is played goes
// nowhere and what is recorded is silence, as with ALSA's own "null" device, but it keeps time as a
// sound card does. ALSA's "null" device takes and gives any amount at once, so a program on it runs
// as fast as it can (which the standalone program rightly takes for a device that runs away); this
// one's position follows the monotonic clock at the device's rate, and a timer wakes whoever waits
// for it once a period. It runs at 22.05 kHz only, the lowest rate the program supports: the tests
// on it need a device that runs, not sound, and at that rate the program's audio work, which
// competes with the windows the tests drive at a user's pace, is the least.
//
// Loaded by ALSA as an external plug-in of type "tulmara_clocked_null":
//     pcm_type.tulmara_clocked_null { lib "<this module>" }
//     pcm.!default { type tulmara_clocked_null }

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

namespace
{
struct ClockedNull
{
    snd_pcm_ioplug_t io {};
    int timer = -1;
    std::int64_t startNs = 0;
};

std::int64_t nowNs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return std::int64_t (t.tv_sec) * 1000000000 + t.tv_nsec;
}

ClockedNull& deviceOf (snd_pcm_ioplug_t* io)
{
    return *static_cast<ClockedNull*> (io->private_data);
}

int armTimer (ClockedNull& d, std::int64_t periodNs)
{
    itimerspec timing {};
    timing.it_interval.tv_sec = time_t (periodNs / 1000000000);
    timing.it_interval.tv_nsec = long (periodNs % 1000000000);
    timing.it_value = timing.it_interval;
    return timerfd_settime (d.timer, 0, &timing, nullptr) == 0 ? 0 : -errno;
}

int start (snd_pcm_ioplug_t* io)
{
    auto& d = deviceOf (io);
    d.startNs = nowNs();
    return armTimer (d, std::int64_t (io->period_size) * 1000000000 / io->rate);
}

int stop (snd_pcm_ioplug_t* io)
{
    return armTimer (deviceOf (io), 0);
}

// The position in the buffer that the clock has reached since the start.
snd_pcm_sframes_t pointer (snd_pcm_ioplug_t* io)
{
    const auto& d = deviceOf (io);
    const auto frames = (nowNs() - d.startNs) * std::int64_t (io->rate) / 1000000000;
    return snd_pcm_sframes_t (frames % std::int64_t (io->buffer_size));
}

snd_pcm_sframes_t transfer (snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                            snd_pcm_uframes_t size)
{
    if (io->stream == SND_PCM_STREAM_CAPTURE)
        snd_pcm_areas_silence (areas, offset, io->channels, size, io->format);

    return snd_pcm_sframes_t (size);
}

// Empties the timer's count once it woke a poll; whether the device is ready is ALSA's to tell.
int pollRevents (snd_pcm_ioplug_t* io, pollfd* fds, unsigned int nfds, unsigned short* revents)
{
    std::uint64_t expirations = 0;

    if (nfds > 0 && (fds[0].revents & POLLIN) != 0)
        [[maybe_unused]] const auto n = read (deviceOf (io).timer, &expirations, sizeof (expirations));

    *revents = (nfds > 0 && (fds[0].revents & POLLIN) != 0) ? (io->stream == SND_PCM_STREAM_PLAYBACK ? POLLOUT : POLLIN) : 0;
    return 0;
}

int close (snd_pcm_ioplug_t* io)
{
    auto* d = &deviceOf (io);
    ::close (d->timer);
    delete d;
    return 0;
}

const snd_pcm_ioplug_callback_t callbacks = {
    .start = start,
    .stop = stop,
    .pointer = pointer,
    .transfer = transfer,
    .close = close,
    .poll_revents = pollRevents,
};

int setConstraints (snd_pcm_ioplug_t* io)
{
    static const unsigned int accesses[] = { SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_RW_NONINTERLEAVED };
    static const unsigned int formats[] = { SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_LE, SND_PCM_FORMAT_S32_LE,
                                            SND_PCM_FORMAT_FLOAT_LE };
    int err = 0;

    if ((err = snd_pcm_ioplug_set_param_list (io, SND_PCM_IOPLUG_HW_ACCESS, 2, accesses)) < 0
        || (err = snd_pcm_ioplug_set_param_list (io, SND_PCM_IOPLUG_HW_FORMAT, 4, formats)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_RATE, 22050, 22050)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 256 * 1024)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0)
        return err;

    return 0;
}
} // namespace

extern "C" SND_PCM_PLUGIN_DEFINE_FUNC (tulmara_clocked_null)
{
    (void) root;

    for (auto* i = snd_config_iterator_first (conf); i != snd_config_iterator_end (conf); i = snd_config_iterator_next (i))
    {
        const char* id = nullptr;

        if (snd_config_get_id (snd_config_iterator_entry (i), &id) < 0)
            continue;

        if (std::strcmp (id, "comment") != 0 && std::strcmp (id, "type") != 0 && std::strcmp (id, "hint") != 0)
            return -EINVAL;
    }

    auto* d = new (std::nothrow) ClockedNull();

    if (d == nullptr)
        return -ENOMEM;

    d->timer = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    if (d->timer < 0)
    {
        const auto err = -errno;
        delete d;
        return err;
    }

    d->io.version = SND_PCM_IOPLUG_VERSION;
    d->io.name = "Test device that keeps time";
    d->io.callback = &callbacks;
    d->io.private_data = d;
    d->io.poll_fd = d->timer;
    d->io.poll_events = POLLIN;
    d->io.mmap_rw = 0;

    if (const auto err = snd_pcm_ioplug_create (&d->io, name, stream, mode); err < 0)
    {
        ::close (d->timer);
        delete d;
        return err;
    }

    if (const auto err = setConstraints (&d->io); err < 0)
    {
        snd_pcm_ioplug_delete (&d->io);
        return err;
    }

    *pcmp = d->io.pcm;
    return 0;
}

extern "C"
{
SND_PCM_PLUGIN_SYMBOL (tulmara_clocked_null);
}
