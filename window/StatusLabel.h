// A panel of the status bar whose text changes while a program runs.
#pragma once

#include <QLabel>

class QStatusBar;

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
    /// The width the widest of `samples` takes with the frame; a least width to give.
    int WidthFor(const QStringList& samples) const;

    /// The width asked for when there is room; the minimum width is what it gives up to.
    void SetPreferredWidth(int width);
    /// A text too long for the panel is cut short with an ellipsis, and then the whole text
    /// is the panel's tool tip (its own tool tip otherwise).
    void SetElided(bool elided);
    /// Whether the text is cut short at the panel's width now.
    bool Elided() const;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FixHeight();

    int preferredWidth_ = 0;
    bool elided_ = false;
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

/// Keeps the gap between the panels of a status bar at a width of its own, also after the bar
/// builds its row of panels again (a panel added or removed, a new font): the style's gap
/// leaves too little room for the panels at 800 pixels.
class StatusBarSpacing : public QObject {
    Q_OBJECT

public:
    StatusBarSpacing(QStatusBar* bar, int spacing);

    void SetSpacing(int spacing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QStatusBar* bar_;
    int spacing_;
    bool pending_ = false;
};

} // namespace kvirta
