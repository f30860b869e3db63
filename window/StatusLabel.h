// A panel of the status bar whose text changes while a program runs.
#pragma once

#include <QLabel>

namespace kvirta {

/// A status bar panel whose size does not follow its text: a new text only repaints the
/// panel, and the status bar is not laid out again for every command of a run. Its height is
/// one line of the font; its width is the width it is given (the minimum width, or fixed).
class StatusLabel : public QLabel {
    Q_OBJECT

public:
    /// A panel with the frame `frameStyle` (QFrame::setFrameStyle) and `text`.
    StatusLabel(int frameStyle, const QString& text, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Reserves the width of the widest of `samples` (and the frame), fixed.
    void FitWidthTo(const QStringList& samples);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FixHeight();
};

/// Holds a StatusLabel that stretches with the status bar: the label fills the box, and as the
/// box lays nothing out, a new text of the label does not lay the status bar out again.
class StatusLabelBox : public QWidget {
    Q_OBJECT

public:
    /// Takes `label` as its child, with the label's minimum width and height.
    StatusLabelBox(StatusLabel* label, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Takes the label's minimum width and height again (after its font has changed).
    void FitToLabel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StatusLabel* label_;
};

} // namespace kvirta
