// A status bar panel whose size does not follow its text.
#include "StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace kvirta {

namespace {

// The room for the text: the frame's inside less the label's margin and indent, as QLabel
// draws it.
QRect TextRoom(const StatusLabel& label) {
    const int indent = label.indent() < 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                          : label.indent();
    const int inset = label.margin() + (label.frameWidth() > 0 ? indent : 0);
    return label.contentsRect().adjusted(inset, label.margin(), -inset, -label.margin());
}

} // namespace

StatusLabel::StatusLabel(int frameStyle, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    // Opaque: a new text repaints the panel alone, not the status bar and window behind it.
    setAutoFillBackground(true);
    setFrameStyle(frameStyle);
    FixHeight();
}

QSize StatusLabel::sizeHint() const {
    return {std::max(minimumWidth(), preferredWidth_), minimumHeight()};
}

QSize StatusLabel::minimumSizeHint() const {
    return {minimumWidth(), minimumHeight()};
}

int StatusLabel::WidthFor(const QStringList& samples) const {
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& sample : samples)
        width = std::max(width, metrics.horizontalAdvance(sample));
    const QMargins margins = contentsMargins();
    // An indent of -1 is the style's own: about half a character, within the one added.
    return width + margins.left() + margins.right() + 2 * margin() + 2 * std::max(indent(), 0) +
           metrics.averageCharWidth();
}

void StatusLabel::FitWidthTo(const QStringList& samples) {
    setFixedWidth(WidthFor(samples));
}

void StatusLabel::SetPreferredWidth(int width) {
    preferredWidth_ = width;
    updateGeometry();
}

void StatusLabel::SetElided(bool elided) {
    elided_ = elided;
    update();
}

bool StatusLabel::Elided() const {
    return elided_ && fontMetrics().horizontalAdvance(text()) > TextRoom(*this).width();
}

bool StatusLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && Elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FixHeight();
}

void StatusLabel::paintEvent(QPaintEvent* event) {
    if (!elided_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = TextRoom(*this);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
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
