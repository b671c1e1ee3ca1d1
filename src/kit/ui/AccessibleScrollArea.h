#pragma once

namespace kivo::AccessibleScrollArea {

// Has screen readers reach every scroll area (a section's, a sheet's, a chart's view)
// through an interface of ours with the toolkit's children: the viewport, then the scroll
// bars and the corner widget that show. The toolkit's own takes a child by its index
// unchecked, and a screen reader asks by an index it counted a moment before: once a
// scroll bar hid meanwhile, it read past the children into freed memory.
void install();

} // namespace kivo::AccessibleScrollArea
