// A status bar panel whose size does not follow its text.
#include "StatusLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace kvirta {

namespace {

// The room for the text: the frame's inside less the label's margin, and its indent at the
// side the text starts from, as QLabel draws it.
QRect TextRoom(const StatusLabel& label) {
    // An indent of -1 is half an "x" with a frame and none without.
    const int inset = label.indent() >= 0 ? label.indent()
                      : label.frameWidth() > 0
                          ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                          : 0;
    const QRect inside = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                       -label.margin(), -label.margin());
    return label.alignment() & Qt::AlignRight ? inside.adjusted(0, 0, -inset, 0)
                                              : inside.adjusted(inset, 0, 0, 0);
}

// The rows of `layout` and its inner layouts that lay out panels side by side (two widgets or
// more; the size grip has a row of its own).
void CollectRows(QLayout* layout, QList<QBoxLayout*>& rows) {
    if (!layout)
        return;
    int widgets = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        widgets += item->widget() != nullptr;
        CollectRows(item->layout(), rows);
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && widgets >= 2 &&
        (box->direction() == QBoxLayout::LeftToRight ||
         box->direction() == QBoxLayout::RightToLeft))
        rows << box;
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
    // The frame, and the room QLabel keeps at the side the text starts from, and a pixel.
    const QRect room = TextRoom(*this);
    return width + (rect().width() - room.width()) + 1;
}

void StatusLabel::FitWidthTo(const QStringList& samples) {
    setFixedWidth(WidthFor(samples));
}

void StatusLabel::SetPreferredWidth(int width) {
    if (width == preferredWidth_)
        return;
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

StatusBarSpacing::StatusBarSpacing(QStatusBar* bar, int spacing)
    : QObject(bar), bar_(bar), spacing_(spacing) {
    bar_->installEventFilter(this);
    Apply();
}

void StatusBarSpacing::SetSpacing(int spacing) {
    spacing_ = spacing;
    Apply();
}

bool StatusBarSpacing::eventFilter(QObject* watched, QEvent* event) {
    // The bar builds its row again while it handles these; the gap is set once it is done.
    const QEvent::Type type = event->type();
    if (watched == bar_ && !pending_ &&
        (type == QEvent::LayoutRequest || type == QEvent::ChildAdded ||
         type == QEvent::ChildRemoved)) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Apply();
        });
    }
    return QObject::eventFilter(watched, event);
}

void StatusBarSpacing::Apply() {
    QList<QBoxLayout*> rows;
    CollectRows(bar_->layout(), rows);
    for (QBoxLayout* row : rows) {
        if (row->spacing() != spacing_)
            row->setSpacing(spacing_);
    }
}

} // namespace kvirta
