#pragma once

namespace kivo {

// One campaign row of the Ads screen. Only the verdict exists so far.
struct AdRow
{
    enum class Verdict { winner, wasting };
};

} // namespace kivo
