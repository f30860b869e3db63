// Colours that stay readable on the desktop's palette, a high-contrast theme's too.
#pragma once

#include <QColor>

namespace kvirta {

/// The contrast of two colours as the accessibility guidelines measure it: 1 (none) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

/// The least contrast a coloured text keeps against its background.
inline constexpr double kLeastTextContrast = 3.0;

/// `colour` when it reads on `background` (a contrast of kLeastTextContrast or more), else
/// `fallback`.
QColor ReadableOn(const QColor& colour, const QColor& background, const QColor& fallback);

/// `from` moved the fraction `share` (0 to 1) of the way toward `to`.
QColor Mixed(const QColor& from, const QColor& to, double share);

} // namespace kvirta
