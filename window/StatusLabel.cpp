// A status bar panel whose size does not follow its text.
#include "StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace kvirta {

StatusLabel::StatusLabel(int frameStyle, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    // Opaque: a new text repaints the panel alone, not the status bar and window behind it.
    setAutoFillBackground(true);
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
    // An indent of -1 is the style's own: about half a character, within the one added.
    setFixedWidth(width + margins.left() + margins.right() + 2 * margin() +
                  2 * std::max(indent(), 0) + metrics.averageCharWidth());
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

StatusLabelBox::StatusLabelBox(StatusLabel* label, QWidget* parent)
    : QWidget(parent), label_(label) {
    label_->setParent(this);
    setMinimumWidth(label_->minimumWidth());
    setFixedHeight(label_->minimumHeight());
}

void StatusLabelBox::FitToLabel() {
    setMinimumWidth(label_->minimumWidth());
    setFixedHeight(label_->minimumHeight());
}

QSize StatusLabelBox::sizeHint() const {
    return label_->sizeHint();
}

QSize StatusLabelBox::minimumSizeHint() const {
    return label_->minimumSizeHint();
}

void StatusLabelBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label_->setGeometry(rect());
}

} // namespace kvirta
