// A status bar panel whose size does not follow its text.
#include "StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace kvirta {

StatusLabel::StatusLabel(int frameStyle, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setFrameStyle(frameStyle);
    FixHeight();
}

QSize StatusLabel::sizeHint() const {
    return {minimumWidth(), minimumHeight()};
}

QSize StatusLabel::minimumSizeHint() const {
    return sizeHint();
}

void StatusLabel::FitWidthTo(const QStringList& samples) {
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& sample : samples)
        width = std::max(width, metrics.horizontalAdvance(sample));
    const QMargins margins = contentsMargins();
    setFixedWidth(width + margins.left() + margins.right() + 2 * margin() + 2 * indent() +
                  metrics.averageCharWidth());
}

void StatusLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FixHeight();
}

// One line of text and the frame; fixed, so that a new text never asks for a new layout.
void StatusLabel::FixHeight() {
    const QMargins margins = contentsMargins();
    setFixedHeight(QFontMetrics(font()).height() + margins.top() + margins.bottom() + 2 * margin());
}

} // namespace kvirta
