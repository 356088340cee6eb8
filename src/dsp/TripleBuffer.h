#pragma once

#include <atomic>

/** Wait-free hand-over of a value from one writer thread to one reader thread.

    Three slots: the writer owns one, the reader owns one, and the third sits in the middle. The
    writer fills its own slot and swaps it into the middle, flagging it fresh; the reader swaps the
    middle with its own slot only when something fresh is there. Neither side ever touches a slot
    the other owns, so a reader can never see a half-written value, and neither side waits.

    T should be trivially copyable and small enough to copy in one go (an EQ table, a display frame).
*/
template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;
    explicit TripleBuffer (const T& initial)
    {
        for (auto& s : slots)
            s = initial;
    }

    //==============================================================================
    /** Writer side: the slot to fill before calling publish(). */
    T& writeSlot() noexcept { return slots[writeIndex]; }

    /** Writer side: makes the write slot the newest value. */
    void publish() noexcept
    {
        const auto previous = middle.exchange (writeIndex | freshBit, std::memory_order_acq_rel);
        writeIndex = previous & indexMask;
    }

    /** Writer side: copies a value in and publishes it. */
    void write (const T& value) noexcept
    {
        writeSlot() = value;
        publish();
    }

    //==============================================================================
    /** Reader side: takes the newest published value if there is one. Returns true when the read
        slot changed. */
    bool update() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;

        const auto previous = middle.exchange (readIndex, std::memory_order_acq_rel);
        readIndex = previous & indexMask;
        return true;
    }

    /** Reader side: the value last taken by update(). */
    const T& readSlot() const noexcept { return slots[readIndex]; }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    T slots[3] {};
    int writeIndex = 0;
    std::atomic<int> middle { 1 };
    int readIndex = 2;
};
