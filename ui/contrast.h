#pragma once

class QColor;

// WCAG 2 relative luminance and contrast ratio, from 1 (same luminance) to 21.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);
