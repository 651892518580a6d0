#pragma once

#include <cstdint>

// Nearest-neighbour conversion from a chain's frame rate to the driver's mixing rate, stepping
// through the source in 8.8 fixed point.
namespace Ostrel::Sound {

class CSampleDecoder;

class CSampleRateConverter {
public:
    static constexpr unsigned UNIT_STEP = 256;

    // Source frames per output frame × 256, at least 1. Without an output rate (a silent driver)
    // nothing is converted.
    void SetRates(unsigned sourceFrequency, unsigned outputFrequency);
    unsigned GetStep() const noexcept { return m_step; }
    void SetStep(unsigned step) noexcept { m_step = step == 0 ? 1 : step; }
    // The fractional source position (0..255) carried from one conversion to the next.
    unsigned GetFraction() const noexcept { return m_fraction; }
    void SetFraction(unsigned fraction) noexcept { m_fraction = fraction & 0xFF; }

    // Output frame i of `destination` is source frame (position + i × step) >> 8. Frames are
    // copied whole in the size of `format`.
    void Convert(unsigned count, const void* source, void* destination, unsigned position, int format) const;

    // Output frames that `sourceFrames` source frames last (capped at 2^32 − 1).
    unsigned ToOutputFrames(unsigned sourceFrames) const noexcept;
    // The output frame that source frame `sourcePosition` plus the carried fraction begins.
    unsigned ToOutputPosition(unsigned sourcePosition) const noexcept;
    // Positions `chain` at the source frame under output frame `outputFrame` and keeps the
    // fractional rest for the next conversion.
    void Seek(CSampleDecoder& chain, unsigned outputFrame);

private:
    unsigned m_step = UNIT_STEP;
    unsigned m_fraction = 0;
};

} // namespace Ostrel::Sound
