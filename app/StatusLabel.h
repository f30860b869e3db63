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

} // namespace kvirta
