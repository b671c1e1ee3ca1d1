#pragma once

namespace kivo {

// The tone of a shown figure; the views turn it into a colour.
enum class Tone { neutral, good, bad };

} // namespace kivo
