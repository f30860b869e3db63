// The animation speeds of the Run menu: six actions in one radio group, each standing for a
// speed of the turtle, and the tool bar's drop-down of the same six.
#pragma once

#include <QObject>

#include <span>

class QAction;
class QActionGroup;
class QComboBox;
class QWidgetAction;

namespace kvirta {

class TLogo;

/// The speed entries. Choosing one sets the turtle's speed and, below 1000, its animation;
/// with animation off the checked entry is "Без анимации" whatever speed was chosen before.
class SpeedActions : public QObject {
    Q_OBJECT

public:
    struct Entry {
        /// The Qt object name.
        const char* Name;
        const char* Caption;
        /// The turtle's speed; 1000 means no animation.
        int Speed;
    };
    /// The entries in menu order.
    static std::span<const Entry> Table();

    /// Makes the actions, owned by `parent`, for `logo`, and the drop-down.
    SpeedActions(TLogo& logo, QObject* parent);

    /// The tool bar's entry ("SpeedBoxAction"): a drop-down ("SpeedBox") listing the entries in
    /// menu order, showing the checked one; choosing in it chooses that entry.
    QWidgetAction* BoxAction() const { return boxAction_; }
    QComboBox* Box() const { return box_; }

    /// Sets the captions again in the interface's language.
    void SetTexts();

    /// The entry chosen: its speed, with animation exactly below 1000.
    void Choose(QAction* action);
    /// Chooses the entry of `speed`; another value changes nothing.
    void ChooseSpeed(int speed);
    /// Checks the entry of the turtle's speed, setting the speed to 1000 first when the turtle
    /// does not animate.
    void Update();

private:
    void ShowInBox();

    TLogo& logo_;
    QActionGroup* group_ = nullptr;
    QWidgetAction* boxAction_ = nullptr;
    QComboBox* box_ = nullptr;
};

} // namespace kvirta
